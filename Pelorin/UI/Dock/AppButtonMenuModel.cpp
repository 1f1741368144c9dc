#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

#include "Pelorin/Core/DockUndo.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/AppWindows.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace {

using Row = AppButtonMenuModel::Row;

// Entries wider than this are shortened in the middle, so a long window title keeps the menu
// narrow.
constexpr int widestEntry = 420; // pixels

const char* const titleProperty = "pelorinTitle";
const char* const alternateTitleProperty = "pelorinAlternateTitle";
const char* const showsAlternateProperty = "pelorinShowsAlternate";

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

QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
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
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

QString AppButtonMenuModel::displayName() const
{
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
    if (!m_parts || m_bundleID.isEmpty())
        return rows;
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
    if (!m_inMode) {
        rows.append(
            button(QLatin1String("Add to ") + current.name, [engine, undo, id, name, current] {
                const QString text =
                    QLatin1String("Added ") + name + QLatin1String(" to ") + current.name;
                engine->addApp(id, current);
                undo->show(text, engine->current().tint.color(),
                           [engine, id, current] { engine->removeApp(id, current); });
            }));
        return rows;
    }

    const qsizetype oldPosition =
        current.apps.contains(id) ? current.apps.indexOf(id) : current.apps.size();
    Row moveTo;
    moveTo.kind = Row::Kind::submenu;
    moveTo.title = QStringLiteral("Move to");
    for (const Mode& target : engine->modes()) {
        if (target.id == current.id)
            continue;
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
    return escaped(plain(title));
}

void AppButtonMenuModel::popup()
{
    popup(QCursor::pos());
}

void AppButtonMenuModel::popup(const QPoint& at)
{
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
    const QList<Row> content = rows();
    if (content.isEmpty())
        return;
    auto* menu = new QMenu;
    // Gone once it closes, whichever way: a chosen entry only hides it. Its entries' signals
    // have been delivered by then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->installEventFilter(this);
    m_menu = menu;
    fill(*menu, content);
    showAlternates(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    menu->popup(at);
}

void AppButtonMenuModel::fill(QMenu& menu, const QList<Row>& rows)
{
    const QFontMetrics metrics(menu.font());
    const QColor ink = menu.palette().color(QPalette::Text);
    const auto text = [&metrics](const QString& title) {
        return escaped(metrics.elidedText(plain(title), Qt::ElideMiddle, widestEntry));
    };
    const auto icon = [&ink](const QString& symbol) {
        QIcon icon;
        if (!symbol.isEmpty()) {
            for (int size : {16, 24, 32})
                icon.addPixmap(QPixmap::fromImage(SymbolGlyphs::image(symbol, size, ink)));
        }
        return icon;
    };
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::Kind::separator:
            menu.addSeparator();
            break;
        case Row::Kind::submenu: {
            QMenu* sub = menu.addMenu(icon(row.symbol), text(row.title));
            sub->installEventFilter(this);
            fill(*sub, row.children);
            sub->menuAction()->setEnabled(row.enabled);
            break;
        }
        case Row::Kind::button: {
            QAction* action = menu.addAction(icon(row.symbol), text(row.title));
            action->setEnabled(row.enabled);
            if (!row.alternateTitle.isEmpty()) {
                action->setProperty(titleProperty, action->text());
                action->setProperty(alternateTitleProperty, text(row.alternateTitle));
            }
            // Later, from the event loop: the work may end this menu or the button it belongs to.
            connect(action, &QAction::triggered, action,
                    [action, work = row.action, alternate = row.alternateAction] {
                        const bool alternative =
                            action->property(showsAlternateProperty).toBool() && alternate;
                        const std::function<void()> chosen = alternative ? alternate : work;
                        if (chosen)
                            QTimer::singleShot(0, qApp, chosen);
                    });
            break;
        }
        }
    }
}

void AppButtonMenuModel::showAlternates(bool shown)
{
    if (!m_menu)
        return;
    QList<QAction*> actions = m_menu->actions();
    for (const QMenu* sub : m_menu->findChildren<QMenu*>())
        actions += sub->actions();
    for (QAction* action : std::as_const(actions)) {
        const QVariant alternate = action->property(alternateTitleProperty);
        if (!alternate.isValid())
            continue;
        action->setProperty(showsAlternateProperty, shown);
        action->setText(shown ? alternate.toString() : action->property(titleProperty).toString());
    }
}

bool AppButtonMenuModel::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && qobject_cast<QMenu*>(watched)) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Alt shows the alternates while it is held; on its own it would close the menu.
        if (key.key() == Qt::Key_Alt) {
            showAlternates(event->type() == QEvent::KeyPress);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
