/*
 * Builds the tray menu as plain row records and keeps a popup window in step with them. Changes in
 * the engine, focus session, window titles and preferences lead to scheduleSync(), which gathers
 * them into one sync(); that calls rows() again and hands the converted list to the window. The
 * window is made by menu() and dropped when it hides, and m_menu being set is what counts as open.
 * Key presses go to runShortcut(), which searches a fresh rows() list, so keys and clicks run the
 * same actions.
 */
#include "Pelorin/MenuContent.h"

#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Core/WindowTitles.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

using Row = MenuContent::Row;

Row separator()
{
    Row row;
    row.kind = Row::Kind::separator;
    return row;
}

Row button(const QString& title, std::function<void()> action,
           std::optional<Shortcut> shortcut = std::nullopt)
{
    Row row;
    row.title = title;
    row.action = std::move(action);
    row.shortcut = std::move(shortcut);
    return row;
}

// The menu window's rows for `rows`.
QList<PopupMenuRow> menuRows(const QList<Row>& rows)
{
    return PopupMenuRow::from(rows, [](const Row& row, PopupMenuRow& entry) {
        if (row.kind == Row::Kind::button || row.kind == Row::Kind::disabledText)
            entry.action = row.action;
        // The current mode's title carries its mark already.
        entry.title = row.title;
        entry.shortcut = row.shortcut ? row.shortcut->text() : QString();
        entry.symbol = row.symbol;
        entry.enabled = row.enabled && row.kind != Row::Kind::disabledText;
    });
}

} // namespace

MenuContent::MenuContent(ModeEngine& engine, FocusSession& focus, WindowTitles& windowTitles,
                         Preferences& preferences, std::function<void(SettingsPane)> onShowSettings,
                         QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_focus(focus)
    , m_windowTitles(windowTitles)
    , m_preferences(preferences)
    , m_onShowSettings(std::move(onShowSettings))
{
    // The braced list deduces a single type, so a signal added here needs the same signature as
    // these three.
    for (auto signal : {&ModeEngine::modesChanged, &ModeEngine::currentChanged, &ModeEngine::pendingChanged})
        connect(&m_engine, signal, this, &MenuContent::rowsChanged);
    connect(&m_focus, &FocusSession::isOnChanged, this, &MenuContent::rowsChanged);
    connect(&m_windowTitles, &WindowTitles::isTrustedChanged, this, &MenuContent::rowsChanged);
    connect(&m_windowTitles, &WindowTitles::frontChanged, this, &MenuContent::rowsChanged);
    connect(&m_preferences, &Preferences::modeModifiersChanged, this, &MenuContent::rowsChanged);
    connect(&m_preferences, &Preferences::focusShortcutChanged, this, &MenuContent::rowsChanged);
    // Hung on rowsChanged itself, so an announcement from outside, such as for a new timerLine,
    // refreshes an open menu too.
    connect(this, &MenuContent::rowsChanged, this, &MenuContent::scheduleSync);
    // No row reads the dark setting, but sync() passes it to the window, so this goes past
    // rowsChanged.
    connect(&m_preferences, &Preferences::systemIsDarkChanged, this, &MenuContent::scheduleSync);
}

MenuContent::~MenuContent() = default;

QString MenuContent::prefix(const QString& title, int length)
{
    // Boundaries are counted in graphemes, while position() is in UTF-16 units: an "e" with a
    // combining accent is one character but two units, so a length of 1 cuts at 2. When the
    // boundaries run out first, the title comes back whole; a length of 0 gives an empty string.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    while (count < length && graphemes.toNextBoundary() != -1)
        ++count;
    return count < length ? title : title.left(graphemes.position());
}

QString MenuContent::nowText() const
{
    const std::optional<WindowTitles::Front>& front = m_windowTitles.front();
    if (!front)
        return QStringLiteral("Reading window titles");
    QStringList parts{front->appName};
    if (front->title)
        parts.append(prefix(*front->title, 60));
    // The dot stands only between two parts: "Now: Editor · notes.txt", or just "Now: Editor"
    // without a title.
    return QLatin1String("Now: ") + parts.join(QStringLiteral(" \u00B7 "));
}

// Makes the whole list afresh from the current values. The actions hold pointers to the engine,
// the focus session or this object, so a copied row must not be run after those are gone.
QList<Row> MenuContent::rows() const
{
    QList<Row> rows;
    const Mode& current = m_engine.current();
    const QList<Mode>& modes = m_engine.modes();
    // The key is looked up by place in the list, not by mode, so reordering the modes moves their
    // keys.
    for (int index = 0; index < modes.size(); ++index) {
        const Mode& mode = modes.at(index);
        const bool isCurrent = mode.id == current.id;
        Row row = button(
            mode.name + (isCurrent ? QStringLiteral(" \u2713") : QString()),
            [engine = &m_engine, id = mode.id] {
                // The mode as it is now, not as it was when the menu was made.
                if (const std::optional<Mode> target = engine->modeWithID(id))
                    engine->requestSwitch(*target);
            },
            m_preferences.modeKey(index));
        row.checked = isCurrent;
        row.symbol = mode.symbol;
        rows.append(row);
    }
    rows.append(separator());

    if (m_focus.isOn()) {
        // The focus key starts and stops a session; the row shows it as it is set now.
        rows.append(button(
            QStringLiteral("Stop Focus"), [focus = &m_focus] { focus->stop(); },
            m_preferences.focusShortcut()));
    } else {
        // Neither this row nor its children carry a shortcut, so runShortcut() finds a focus row
        // only while a session is on.
        Row start;
        start.kind = Row::Kind::submenu;
        start.title = QStringLiteral("Start Focus");
        for (const FocusSession::Length& length : FocusSession::lengths())
            start.children.append(button(length.title, [focus = &m_focus, seconds = length.seconds] {
                focus->start(seconds);
            }));
        rows.append(start);
    }
    // Calling an unset std::function throws, hence the test before the call; an empty line adds no
    // row.
    if (const QString line = timerLine ? timerLine() : QString(); !line.isEmpty()) {
        Row timer;
        timer.kind = Row::Kind::disabledText;
        timer.title = line;
        timer.enabled = false;
        rows.append(timer);
    }

    if (const auto& pending = m_engine.pending()) {
        rows.append(separator());
        rows.append(button(QLatin1String("Stay in ") + current.name + QLatin1String(" (cancel switch to ")
                               + pending->mode.name + QLatin1Char(')'),
                           [engine = &m_engine] { engine->cancelSwitch(); }));
    }

    if (m_windowTitles.isTrusted()) {
        rows.append(separator());
        Row now;
        now.kind = Row::Kind::disabledText;
        now.title = nowText();
        now.enabled = false;
        rows.append(now);
    }

    rows.append(separator());
    // Gives each pane its own action with a copy of the callback, so these actions don't depend on
    // this object.
    auto show = [onShowSettings = m_onShowSettings](SettingsPane pane) {
        return [onShowSettings, pane] {
            if (onShowSettings)
                onShowSettings(pane);
        };
    };
    // The callback is read at the click, so it may be set after the rows are made.
    rows.append(button(QStringLiteral("Edit Modes\u2026"), [this] {
        if (onEditModes)
            onEditModes();
    }));
    rows.append(button(QStringLiteral("Widgets\u2026"), show(SettingsPane::widgets)));
    rows.append(button(QStringLiteral("Settings\u2026"), show(SettingsPane::general),
                       Shortcut{',', Shortcut::controlKey, QStringLiteral(",")}));
    rows.append(separator());
    rows.append(button(QStringLiteral("About Pelorin"), show(SettingsPane::about)));
    Row updates = button(QStringLiteral("Check for Updates\u2026"), [] { Updater::shared().checkForUpdates(); });
    Updater::shared(); // made with the menu, for the settings toggle
    updates.enabled = Updater::hasSigningKey();
    rows.append(updates);
    rows.append(button(QStringLiteral("Send Feedback\u2026"), [] {
        Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
    }));
    rows.append(button(
        QStringLiteral("Quit Pelorin"),
        [this] {
            if (onQuit)
                onQuit();
            else
                QCoreApplication::quit();
        },
        Shortcut{'q', Shortcut::controlKey, QStringLiteral("Q")}));
    return rows;
}

PopupMenu* MenuContent::menu()
{
    if (!m_menu) {
        m_menu = std::make_unique<PopupMenu>();
        m_menu->setTitle(QStringLiteral("Pelorin"));
        m_menu->onKeyPress = [this](const QKeyEvent& event) { return runShortcut(event); };
        // Made again when it next opens: nothing of it is held while it is closed.
        connect(m_menu.get(), &PopupMenu::aboutToHide, this, [this] {
            if (!m_menu)
                return;
            // The window is still emitting its signal, so it is deleted later, from the event
            // loop. release() empties m_menu first: listeners to openChanged then see isOpen() as
            // false, and menu() can make a new window at once.
            m_menu.release()->deleteLater();
            Q_EMIT openChanged();
        });
        // Told first, so that what the rows read is up to date when they are made.
        Q_EMIT openChanged();
        sync();
    }
    return m_menu.get();
}

void MenuContent::popup(const QPoint& globalPos)
{
    PopupMenu* shown = menu();
    // The style as it is now; it may have changed while the menu was closed.
    shown->setDark(m_preferences.themeIsDark());
    shown->popup(globalPos);
}

void MenuContent::scheduleSync()
{
    // Later, not now: changes in a row are made into one update.
    if (!m_menu || m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before sync(), so that a change made during it can schedule another. The menu
        // may have closed since the timer was set, hence the second test of m_menu.
        m_syncScheduled = false;
        if (m_menu)
            sync();
    });
}

// Needs m_menu to be set; both callers see to that.
void MenuContent::sync()
{
    m_menu->setRows(menuRows(rows()));
    m_menu->setDark(m_preferences.themeIsDark());
}

bool MenuContent::runShortcut(const QKeyEvent& event)
{
    const std::optional<Shortcut> pressed = Shortcut::fromKeyEvent(event);
    if (!pressed || !m_menu)
        return false;
    // The loop keeps this temporary list alive, so row.action stays valid even once the window is
    // gone. Only top-level rows are compared, and the first match wins.
    for (const Row& row : rows()) {
        if (row.kind != Row::Kind::button || !row.enabled || !row.shortcut || !row.action
            || row.shortcut->keyCode != pressed->keyCode
            || row.shortcut->modifiers != pressed->modifiers)
            continue;
        // As a click would: the menu closes, then the row's work runs.
        m_menu->dismiss();
        row.action();
        return true;
    }
    return false;
}
