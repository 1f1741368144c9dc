/*
 * Builds an app's context menu from the current state and shows it at the pointer. Opening asks
 * for a list of Row values, converts them into the entries of a PopupMenu, and runs a chosen
 * entry's action later from the event loop. Actions may outlive this model, so they capture ids,
 * copied modes and pointers to the dock's services, never the model itself; those services must
 * still exist when an action runs. Edits to a mode go through the engine and hand DockUndo a
 * closure that reverses them.
 */
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

#include "Pelorin/Core/DockUndo.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/AppWindows.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTimer>

#include <algorithm>

namespace {

using Row = AppButtonMenuModel::Row;

Row separator()
{
    Row row;
    row.kind = Row::Kind::separator;
    return row;
}

Row button(const QString& title, std::function<void()> action, const QString& symbol = {})
{
    Row row;
    row.title = title;
    row.action = std::move(action);
    row.symbol = symbol;
    return row;
}

// Puts the app back into the mode at `position` (or at its end when the list has become
// shorter), unless the mode is gone or holds the app again by now.
void restore(ModeEngine& engine, const QString& bundleID, const QString& modeID, qsizetype position)
{
    // The mode is looked up afresh by id, so edits made since the removal survive. With position 3
    // and two apps left, the app goes in at 2.
    std::optional<Mode> mode = engine.modeWithID(modeID);
    if (!mode || mode->apps.contains(bundleID))
        return;
    mode->apps.insert(std::min(position, mode->apps.size()), bundleID);
    engine.update(*mode);
}

// Line breaks and other control characters would break the entry's line.
QString plain(const QString& title)
{
    QString text = title;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// Later, from the event loop: the work may end the menu or the button it belongs to.
std::function<void()> later(const std::function<void()>& work)
{
    // An empty action stays empty instead of becoming a callable that does nothing. The
    // application object is the timer's context, so the work still runs if the menu or model is
    // deleted first.
    if (!work)
        return {};
    return [work] { QTimer::singleShot(0, qApp, work); };
}

QList<PopupMenuRow> menuRows(const QList<Row>& rows)
{
    return PopupMenuRow::from(rows, [](const Row& row, PopupMenuRow& entry) {
        // Only buttons carry actions over; separators and submenu headings get none.
        if (row.kind == Row::Kind::button) {
            entry.action = later(row.action);
            entry.alternateAction = later(row.alternateAction);
        }
        entry.title = plain(row.title);
        entry.alternateTitle = plain(row.alternateTitle);
        entry.symbol = row.symbol;
        entry.enabled = row.enabled;
    });
}

} // namespace

AppButtonMenuModel::AppButtonMenuModel(QObject* parent) : AppButtonPart(parent) {}

AppButtonMenuModel::AppButtonMenuModel(const DockParts& parts, const QString& bundleID, bool inMode,
                                       QObject* parent)
    : AppButtonPart(parts, bundleID, inMode, parent)
{
}

AppButtonMenuModel::~AppButtonMenuModel()
{
    // The menu is created without a parent, so the model has to take it down itself.
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

QString AppButtonMenuModel::displayName() const
{
    // Each failed step, whether no parts, no location or no usable name, falls back to the id, so
    // the title and undo texts have something to show.
    if (!m_parts)
        return m_bundleID;
    const std::optional<QUrl> location = m_parts->workspace.url(m_bundleID);
    if (!location)
        return m_bundleID;
    const std::optional<QString> name = m_parts->platform.appDirectory.name(*location);
    return name && !name->isEmpty() ? *name : m_bundleID;
}

QList<Row> AppButtonMenuModel::rows() const
{
    QList<Row> rows;
    // An empty list makes popup show no menu.
    if (!m_parts || m_bundleID.isEmpty())
        return rows;
    // Locals for the closures to copy; using the members there would capture the model.
    ModeEngine* engine = &m_parts->engine;
    Workspace* workspace = &m_parts->workspace;
    DockUndo* undo = &m_parts->undo;
    RunningApps* apps = &m_parts->platform.runningApps;
    AppWindows* appWindows = &m_parts->platform.appWindows;
    const QString id = m_bundleID;
    const QString name = displayName();
    const bool installed = workspace->url(id).has_value();

    if (workspace->running().contains(id)) {
        const QList<Workspace::AppWindow> windows = workspace->windows(id);
        for (const Workspace::AppWindow& window : windows) {
            // The process id sits above the low 16 bits of the window id: 0x04D20003 shifted right
            // by 16 gives 0x04D2, which is 1234.
            const qint32 pid = qint32(window.id >> 16);
            rows.append(button(
                window.title,
                [apps, appWindows, id, pid, ref = window.element] {
                    appWindows->restore(ref);
                    // The app as it runs now; gone, the window alone was asked to come up.
                    if (const std::optional<RunningApps::App> app = apps->application(pid, id))
                        apps->activate(*app, false);
                },
                window.isMinimized ? QStringLiteral("minus.circle") : QStringLiteral("macwindow")));
        }
        // Without windows a separator would be the menu's first row.
        if (!windows.isEmpty())
            rows.append(separator());
        rows.append(button(QStringLiteral("Show All Windows"),
                           [workspace, id] { workspace->showAllWindows(id); }));
        rows.append(button(QStringLiteral("Hide"), [workspace, id] { workspace->hide(id); }));
        Row quit = button(QStringLiteral("Quit"), [workspace, id] { workspace->quit(id); });
        quit.alternateTitle = QStringLiteral("Force Quit");
        quit.alternateAction = [workspace, id] { workspace->forceQuit(id); };
        rows.append(quit);
    } else {
        Row open = button(QStringLiteral("Open"), [open = m_parts->openApp, id] {
            if (open)
                open(id);
        });
        // An app without a known location keeps its row, but disabled.
        open.enabled = installed;
        rows.append(open);
    }
    Row reveal = button(QStringLiteral("Show in File Manager"),
                        [workspace, id] { workspace->revealInFinder(id); });
    reveal.enabled = installed;
    rows.append(reveal);
    rows.append(separator());

    // The mode as it is now: the edits and their undo act on it, whatever comes later.
    const Mode current = engine->current();
    // An app outside the mode can only be added, so the menu ends after this entry.
    if (!m_inMode) {
        rows.append(
            button(QLatin1String("Add to ") + current.name, [engine, undo, id, name, current] {
                // The text names the mode captured when the menu was built, while the tint below
                // comes from the mode current when the action runs.
                const QString text =
                    QLatin1String("Added ") + name + QLatin1String(" to ") + current.name;
                engine->addApp(id, current);
                undo->show(text, engine->current().tint.color(),
                           [engine, id, current] { engine->removeApp(id, current); });
            }));
        return rows;
    }

    // Remembered for undo, before any edit. An app missing from the list counts as standing at its
    // end: 3 in a list of three.
    const qsizetype oldPosition =
        current.apps.contains(id) ? current.apps.indexOf(id) : current.apps.size();
    Row moveTo;
    moveTo.kind = Row::Kind::submenu;
    moveTo.title = QStringLiteral("Move to");
    for (const Mode& target : engine->modes()) {
        if (target.id == current.id)
            continue;
        // Noted before the move, because adding makes the app present in either case. If the
        // target already held it, undo leaves it there and only restores the source mode.
        const bool wasInTarget = target.apps.contains(id);
        moveTo.children.append(button(
            target.name,
            [engine, undo, id, name, current, target, wasInTarget, oldPosition] {
                const QString text =
                    QLatin1String("Moved ") + name + QLatin1String(" to ") + target.name;
                engine->removeApp(id, current);
                engine->addApp(id, target);
                undo->show(text, engine->current().tint.color(),
                           [engine, id, current, target, wasInTarget, oldPosition] {
                               if (!wasInTarget)
                                   engine->removeApp(id, target);
                               restore(*engine, id, current.id, oldPosition);
                           });
            },
            target.symbol));
    }
    // With a single mode there is nowhere to move to.
    moveTo.enabled = !moveTo.children.isEmpty();
    rows.append(moveTo);
    rows.append(button(QLatin1String("Remove from ") + current.name,
                       [engine, undo, id, name, current, oldPosition] {
                           const QString text = QLatin1String("Removed ") + name
                               + QLatin1String(" from ") + current.name;
                           engine->removeApp(id, current);
                           undo->show(text, engine->current().tint.color(),
                                      [engine, id, current, oldPosition] {
                                          restore(*engine, id, current.id, oldPosition);
                                      });
                       }));
    return rows;
}

QString AppButtonMenuModel::entryText(const QString& title)
{
    return plain(title);
}

void AppButtonMenuModel::popup()
{
    popup(QCursor::pos());
}

void AppButtonMenuModel::popup(const QPoint& at)
{
    // An earlier menu is closed before the new rows are built, so it goes away even when there is
    // nothing new to show.
    if (m_menu) {
        m_menu->dismiss();
        m_menu->deleteLater();
    }
    const QList<Row> content = rows();
    if (content.isEmpty())
        return;
    auto* menu = new PopupMenu;
    // Gone once it closes, whichever way; a chosen row's work has been handed on by then.
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    // Kept so that the next popup or the destructor can close it.
    m_menu = menu;
    menu->setTitle(displayName());
    menu->setDark(m_parts && m_parts->preferences.themeIsDark());
    menu->setRows(menuRows(content));
    menu->popup(at);
}
