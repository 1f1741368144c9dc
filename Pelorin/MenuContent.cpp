#include "Pelorin/MenuContent.h"

#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/UI/SymbolGlyphs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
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
           std::optional<QString> shortcut = std::nullopt)
{
    Row row;
    row.title = title;
    row.action = std::move(action);
    row.shortcut = std::move(shortcut);
    return row;
}

void addRows(QMenu& menu, const QList<Row>& rows)
{
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::Kind::separator:
            menu.addSeparator();
            break;
        case Row::Kind::submenu: {
            QMenu* sub = menu.addMenu(row.title);
            sub->setEnabled(row.enabled);
            addRows(*sub, row.children);
            break;
        }
        case Row::Kind::button:
        case Row::Kind::disabledText: {
            // A tab puts the shortcut text in the menu's shortcut column.
            QString text = row.title;
            text.replace(QLatin1Char('&'), QLatin1String("&&"));
            if (row.shortcut)
                text += QLatin1Char('\t') + *row.shortcut;
            QAction* action = menu.addAction(text);
            action->setEnabled(row.enabled && row.kind == Row::Kind::button);
            if (!row.symbol.isEmpty()) {
                const QColor color = menu.palette().color(QPalette::Text);
                QIcon icon;
                for (int size : {16, 24, 32})
                    icon.addPixmap(QPixmap::fromImage(SymbolGlyphs::image(row.symbol, size, color)));
                action->setIcon(icon);
            }
            if (row.action)
                QObject::connect(action, &QAction::triggered, &menu, row.action);
            break;
        }
        }
    }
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
    for (auto signal : {&ModeEngine::modesChanged, &ModeEngine::currentChanged, &ModeEngine::pendingChanged})
        connect(&m_engine, signal, this, &MenuContent::rowsChanged);
    connect(&m_focus, &FocusSession::isOnChanged, this, &MenuContent::rowsChanged);
    connect(&m_windowTitles, &WindowTitles::isTrustedChanged, this, &MenuContent::rowsChanged);
    connect(&m_windowTitles, &WindowTitles::frontChanged, this, &MenuContent::rowsChanged);
    connect(&m_preferences, &Preferences::modeModifiersChanged, this, &MenuContent::rowsChanged);
    connect(this, &MenuContent::rowsChanged, this, &MenuContent::scheduleRebuild);
}

MenuContent::~MenuContent() = default;

QString MenuContent::prefix(const QString& title, int length)
{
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
    return QLatin1String("Now: ") + parts.join(QStringLiteral(" \u00B7 "));
}

QList<Row> MenuContent::rows() const
{
    QList<Row> rows;
    const Mode& current = m_engine.current();
    const QList<Mode>& modes = m_engine.modes();
    for (int index = 0; index < modes.size(); ++index) {
        const Mode& mode = modes.at(index);
        const bool isCurrent = mode.id == current.id;
        Row row = button(mode.name + (isCurrent ? QStringLiteral(" \u2713") : QString()),
                         [engine = &m_engine, id = mode.id] {
                             // The mode as it is now, not as it was when the menu was made.
                             if (const std::optional<Mode> target = engine->modeWithID(id))
                                 engine->requestSwitch(*target);
                         },
                         m_preferences.modeShortcut(index));
        row.checked = isCurrent;
        row.symbol = mode.symbol;
        rows.append(row);
    }
    rows.append(separator());

    if (m_focus.isOn()) {
        rows.append(button(QStringLiteral("Stop Focus"), [focus = &m_focus] { focus->stop(); },
                           QStringLiteral("\u2325F")));
    } else {
        Row start;
        start.kind = Row::Kind::submenu;
        start.title = QStringLiteral("Start Focus");
        for (const FocusSession::Length& length : FocusSession::lengths())
            start.children.append(button(length.title, [focus = &m_focus, seconds = length.seconds] {
                focus->start(seconds);
            }));
        rows.append(start);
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
    auto show = [onShowSettings = m_onShowSettings](SettingsPane pane) {
        return [onShowSettings, pane] {
            if (onShowSettings)
                onShowSettings(pane);
        };
    };
    rows.append(button(QStringLiteral("Edit Modes\u2026"), [this] {
        if (onEditModes)
            onEditModes();
    }));
    rows.append(button(QStringLiteral("Widgets\u2026"), show(SettingsPane::widgets)));
    rows.append(button(QStringLiteral("Settings\u2026"), show(SettingsPane::general), QStringLiteral("Ctrl+,")));
    rows.append(separator());
    rows.append(button(QStringLiteral("About Pelorin"), show(SettingsPane::about)));
    Row updates = button(QStringLiteral("Check for Updates\u2026"), [] { Updater::shared().checkForUpdates(); });
    Updater::shared(); // made with the menu, for the settings toggle
    updates.enabled = Updater::hasSigningKey();
    rows.append(updates);
    rows.append(button(QStringLiteral("Send Feedback\u2026"), [] {
        Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
    }));
    rows.append(button(QStringLiteral("Quit Pelorin"), [this] {
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
    }, QStringLiteral("Ctrl+Q")));
    return rows;
}

QMenu* MenuContent::menu()
{
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        rebuild();
    }
    return m_menu.get();
}

void MenuContent::scheduleRebuild()
{
    // Later, not now: the change may come from an item's own action, which must not be deleted
    // while it runs; changes in a row are made into one rebuild.
    if (!m_menu || m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        rebuild();
    });
}

void MenuContent::rebuild()
{
    m_menu->clear();
    // clear() leaves the sub-menus, which the menu owns as children.
    qDeleteAll(m_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    addRows(*m_menu, rows());
}
