/*
 * Turns a dock's focus session into the texts, symbol and menu of a button. setDock takes the
 * session and clock from the dock and connects the session's signals to follow, which starts or
 * drops the one-second tick, refreshes the time left and emits stateChanged. Only the time left is
 * cached; the tooltip, symbol and accessibility text are worked out when read. A pick in the menu
 * travels back as a title through choose, which checks the session's state again before acting.
 */
#include "Pelorin/UI/Dock/FocusButtonModel.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/PlatformServices.h"

#include <QCursor>
#include <QTimer>

namespace {

const QString stopTitle = QStringLiteral("Stop Focus");
const QString startTitle = QStringLiteral("Start Focus");

} // namespace

FocusButtonModel::FocusButtonModel(QObject* parent) : QObject(parent) {}

FocusButtonModel::~FocusButtonModel()
{
    // The menu is created without a parent, so it would outlive the model if it were not deleted
    // here. The pointer is null once a closed menu has deleted itself.
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

void FocusButtonModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_focus)
        m_focus->disconnect(this);
    m_dock = dock;
    // Session and clock are set or cleared together, so the methods here test only m_focus,
    // directly or through isOn, before they use m_clock.
    m_focus = dock ? &dock->parts().focus : nullptr;
    m_clock = dock ? &dock->parts().platform.clock : nullptr;
    if (m_focus) {
        connect(m_focus, &FocusSession::isOnChanged, this, &FocusButtonModel::follow);
        connect(m_focus, &FocusSession::endsAtChanged, this, &FocusButtonModel::follow);
        connect(dock, &DockViewModel::focusShortcutChanged, this, &FocusButtonModel::stateChanged);
    }
    // Runs for a null dock too: isOn is then false, so the tick is dropped and the time left
    // becomes empty.
    follow();
    Q_EMIT dockChanged();
}

bool FocusButtonModel::isOn() const
{
    return m_focus && m_focus->isOn();
}

void FocusButtonModel::follow()
{
    // Only a session with an end ticks, and the tick refreshes only the time left.
    if (isOn() && m_focus->endsAt()) {
        // Both session signals lead here, so a tick that already runs is kept rather than started
        // a second time.
        if (!m_tick)
            m_tick = m_clock->every(1.0, [this] { refreshTimeLeft(); });
    } else {
        m_tick.reset();
    }
    refreshTimeLeft();
    Q_EMIT stateChanged();
}

void FocusButtonModel::refreshTimeLeft()
{
    // With no session, isOn is false and neither pointer is touched.
    const QString text = isOn() ? timeLeftText(m_focus->endsAt(), m_clock->now()) : QString();
    if (text == m_timeLeft)
        return;
    m_timeLeft = text;
    Q_EMIT timeLeftChanged();
}

QString FocusButtonModel::timeLeftText(const std::optional<QDateTime>& endsAt, const QDateTime& now)
{
    return endsAt ? countdownText(*endsAt, now) : QStringLiteral("Focus");
}

QString FocusButtonModel::toolTip(bool isOn, const QString& shortcut)
{
    if (isOn) {
        QString text = QStringLiteral("Focusing. Off-mode apps and sites ask first");
        if (!shortcut.isEmpty())
            text += QLatin1String(" (") + shortcut + QLatin1String(" to stop)");
        return text;
    }
    QString text = startTitle;
    if (!shortcut.isEmpty())
        text += QLatin1String(" (") + shortcut + QLatin1Char(')');
    return text + QLatin1String(". Until then Pelorin never stops you");
}

QString FocusButtonModel::accessibilityValue(bool isOn, const std::optional<QDateTime>& endsAt,
                                             const QDateTime& now)
{
    if (!isOn)
        return QStringLiteral("Off");
    if (!endsAt)
        return QStringLiteral("On");
    return QLatin1String("On, ") + countdownText(*endsAt, now) + QLatin1String(" left");
}

QString FocusButtonModel::toolTip() const
{
    return toolTip(isOn(), m_dock ? m_dock->focusShortcut() : QString());
}

QString FocusButtonModel::accessibilityValue() const
{
    // Without a dock there is no clock to ask for the time, so the "Off" text is built from an
    // empty date.
    if (!m_focus)
        return accessibilityValue(false, std::nullopt, {});
    return accessibilityValue(m_focus->isOn(), m_focus->endsAt(), m_clock->now());
}

QString FocusButtonModel::symbol() const
{
    return isOn() ? QStringLiteral("moon.fill") : QStringLiteral("moon");
}

QStringList FocusButtonModel::menuTitles() const
{
    // The titles are also the keys that choose matches on, and popup relies on the heading being
    // first when no session runs.
    if (isOn())
        return {stopTitle};
    QStringList titles{startTitle};
    for (const FocusSession::Length& length : FocusSession::lengths())
        titles.append(length.title);
    return titles;
}

void FocusButtonModel::choose(const QString& title)
{
    if (!m_focus)
        return;
    // The state is read at the moment of choosing, not when the menu opened: if a session began in
    // between, a length picked from the old menu does nothing.
    if (m_focus->isOn()) {
        // A running session is never restarted from here.
        if (title == stopTitle)
            m_focus->stop();
        return;
    }
    for (const FocusSession::Length& length : FocusSession::lengths()) {
        if (length.title == title) {
            m_focus->start(length.seconds);
            return;
        }
    }
}

void FocusButtonModel::popup()
{
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
    if (!m_focus)
        return;
    auto* menu = new PopupMenu;
    // The menu deletes itself once it hides, and m_menu, a QPointer, then turns null by itself.
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    const QStringList titles = menuTitles();
    QList<PopupMenuRow> rows;
    for (int i = 0; i < titles.size(); ++i) {
        PopupMenuRow row;
        row.title = titles.at(i);
        // Row 0 is the heading only while no session runs; otherwise row 0 is "Stop Focus" and
        // needs its action.
        if (!isOn() && i == 0) {
            row.kind = PopupMenuRow::Kind::heading; // a line of text, not a command
        } else {
            // Later, from the event loop: the choice may rebuild the button this menu belongs to.
            row.action = [self = QPointer<FocusButtonModel>(this), title = titles.at(i)] {
                // self is tested when the row is picked. The timer has the model as its context,
                // so a model destroyed before the event loop gets there cancels the call and the
                // inner lambda needs no test.
                if (self)
                    QTimer::singleShot(0, self.data(), [self, title] { self->choose(title); });
            };
        }
        rows.append(row);
    }
    menu->setTitle(QStringLiteral("Focus"));
    menu->setDark(m_dock && m_dock->parts().preferences.themeIsDark());
    menu->setRows(rows);
    menu->popup(QCursor::pos());
}
