#include "Pelorin/MenuContent.h"

#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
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
           std::optional<Shortcut> shortcut = std::nullopt)
{
    Row row;
    row.title = title;
    row.action = std::move(action);
    row.shortcut = std::move(shortcut);
    return row;
}

// Whether `action` is the kind of entry `row` makes.
bool sameKind(const QAction& action, const Row& row)
{
    switch (row.kind) {
    case Row::Kind::separator:
        return action.isSeparator();
    case Row::Kind::submenu:
        return action.menu() != nullptr;
    case Row::Kind::button:
    case Row::Kind::disabledText:
        return !action.isSeparator() && !action.menu();
    }
    return false;
}

QString entryText(const Row& row)
{
    QString text = row.title;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // A tab puts the shortcut text in the menu's shortcut column.
    if (row.shortcut)
        text += QLatin1Char('\t') + row.shortcut->text();
    return text;
}

// Removes an entry from `menu` for good; a sub-menu's entry goes with its menu.
void discard(QMenu& menu, QAction* entry)
{
    menu.removeAction(entry);
    if (QMenu* sub = entry->menu())
        delete sub;
    else
        delete entry;
}

const char* const symbolProperty = "pelorinSymbol";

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
    connect(&m_preferences, &Preferences::focusShortcutChanged, this, &MenuContent::rowsChanged);
    connect(this, &MenuContent::rowsChanged, this, &MenuContent::scheduleSync);
}

MenuContent::~MenuContent()
{
    // The menu's entries go while the table of what they do is still here.
    m_menu.reset();
}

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

QMenu* MenuContent::menu()
{
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->installEventFilter(this);
        sync(*m_menu, rows());
    }
    return m_menu.get();
}

void MenuContent::scheduleSync()
{
    // Later, not now: the change may come from an item's own action, which must not be deleted
    // while it runs; changes in a row are made into one update.
    if (!m_menu || m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_syncScheduled = false;
        sync(*m_menu, rows());
    });
}

void MenuContent::sync(QMenu& menu, const QList<Row>& rows)
{
    // Rows meet the entries in place; an entry of another kind is replaced, the new one going in
    // before the old one leaves: a menu that becomes empty while it is open closes.
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const QList<QAction*> entries = menu.actions();
        QAction* entry = i < entries.size() ? entries.at(i) : nullptr;
        if (entry && sameKind(*entry, row)) {
            update(*entry, row);
            continue;
        }
        make(menu, row, entry);
        if (entry)
            discard(menu, entry);
    }
    const QList<QAction*> entries = menu.actions();
    for (qsizetype i = entries.size() - 1; i >= rows.size(); --i)
        discard(menu, entries.at(i));
}

QAction* MenuContent::make(QMenu& menu, const Row& row, QAction* before)
{
    QAction* action = nullptr;
    switch (row.kind) {
    case Row::Kind::separator:
        return menu.insertSeparator(before);
    case Row::Kind::submenu: {
        auto* sub = new QMenu(row.title, &menu);
        sub->installEventFilter(this);
        action = menu.insertMenu(before, sub);
        break;
    }
    case Row::Kind::button:
    case Row::Kind::disabledText:
        action = new QAction(&menu);
        menu.insertAction(before, action);
        connect(action, &QAction::triggered, this, [this, action] { run(action); });
        connect(action, &QObject::destroyed, this, [this, action] { m_actions.remove(action); });
        break;
    }
    update(*action, row);
    return action;
}

void MenuContent::update(QAction& action, const Row& row)
{
    switch (row.kind) {
    case Row::Kind::separator:
        return;
    case Row::Kind::submenu:
        action.setText(row.title);
        action.setEnabled(row.enabled);
        sync(*action.menu(), row.children);
        return;
    case Row::Kind::button:
    case Row::Kind::disabledText:
        break;
    }
    action.setText(entryText(row));
    action.setEnabled(row.enabled && row.kind == Row::Kind::button);
    // Drawn again only when the symbol changes.
    if (action.property(symbolProperty).toString() != row.symbol) {
        action.setProperty(symbolProperty, row.symbol);
        QIcon icon;
        if (!row.symbol.isEmpty()) {
            const QColor color = m_menu->palette().color(QPalette::Text);
            for (int size : {16, 24, 32})
                icon.addPixmap(QPixmap::fromImage(SymbolGlyphs::image(row.symbol, size, color)));
        }
        action.setIcon(icon);
    }
    m_actions.insert(&action, row.action);
}

void MenuContent::run(QAction* action)
{
    // A copy: the work may change the rows, and so what is stored for the entry.
    const std::function<void()> work = m_actions.value(action);
    if (work)
        work();
}

bool MenuContent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) {
        const auto& press = *static_cast<QKeyEvent*>(event);
        // Alt on its own would close the menu (as it leaves a menu bar), so Super+Alt+1 would
        // never reach its row; Escape still closes it.
        if (press.key() == Qt::Key_Alt || runShortcut(press))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool MenuContent::runShortcut(const QKeyEvent& event)
{
    const std::optional<Shortcut> pressed = Shortcut::fromKeyEvent(event);
    if (!pressed || !m_menu)
        return false;
    for (const Row& row : rows()) {
        if (row.kind != Row::Kind::button || !row.enabled || !row.shortcut || !row.action
            || row.shortcut->keyCode != pressed->keyCode
            || row.shortcut->modifiers != pressed->modifiers)
            continue;
        // As a click would: the menu closes, then the row's work runs.
        for (QMenu* sub : m_menu->findChildren<QMenu*>())
            sub->hide();
        m_menu->hide();
        row.action();
        return true;
    }
    return false;
}
