#include "Pelorin/Platform/Linux/QuickFolderPicker.h"

#include "Pelorin/Platform/Log.h"

#include <QAccessible>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

#include <utility>

PELORIN_LOGGING_CATEGORY(lcQuickFolderPicker, "QuickFolderPicker")

namespace {

const QUrl windowSource(QStringLiteral("qrc:/pelorin/platform/QuickFolderPickerWindow.qml"));

// The item of the dialog Qt Quick draws itself, once open in `window`; none where the platform
// theme shows its own chooser, which leaves the window empty.
QQuickItem* drawnDialog(QQuickWindow* window)
{
    QList<QQuickItem*> items = window->contentItem()->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->inherits("QQuickPopupItem"))
            return item;
        items += item->childItems();
    }
    return nullptr;
}

// Qt Quick's Basic style paints the ground of the dialog's path bar white in any palette, which
// hides its names in the dark style: it takes the window's ground for text instead.
void groundPathBar(QQuickWindow* window)
{
    const auto* palette = window->property("palette").value<QObject*>();
    QList<QQuickItem*> items = window->contentItem()->childItems();
    while (palette && !items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (item->inherits("QQuickFolderBreadcrumbBar")) {
            if (auto* ground = item->property("background").value<QQuickItem*>())
                ground->setProperty("color", palette->property("base"));
            return;
        }
        items += item->childItems();
    }
}

} // namespace

QuickFolderPicker::QuickFolderPicker(QObject* parent) : QObject(parent) {}

QuickFolderPicker::~QuickFolderPicker()
{
    if (m_window)
        m_window->hide();
    // While assistive tools follow the program, destroying Qt Quick's dialog crashes (its items
    // signal on a half-destroyed popup); the process is ending, so it is left to the system.
    if (m_window && QAccessible::isActive()) {
        if (m_engine)
            m_engine->setParent(nullptr);
        return;
    }
    // The window before its engine.
    delete m_window.data();
    delete m_engine.data();
}

QQuickWindow* QuickFolderPicker::window() const
{
    return m_answer && m_window && m_window->isVisible() ? m_window.data() : nullptr;
}

void QuickFolderPicker::pick(const Request& request, QObject* context,
                             std::function<void(std::optional<QUrl>)> done)
{
    QPointer<QObject> guard(context);
    auto answer = [guard, done = std::move(done)](std::optional<QUrl> folder) {
        if (guard && done)
            done(std::move(folder));
    };
    if (m_answer) {
        if (m_window && m_window->isVisible()) {
            m_window->raise();
            m_window->requestActivate();
        }
        QMetaObject::invokeMethod(
            this, [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    m_answer = std::move(answer);
    if (!open(request))
        finish(std::nullopt);
}

bool QuickFolderPicker::make()
{
    if (m_dialog)
        return true;
    delete m_window.data();
    delete m_engine.data();
    m_engine = new QQmlEngine(this);
    QQmlComponent component(m_engine, windowSource);
    QObject* root =
        component.createWithInitialProperties({{QStringLiteral("dark"), m_dark}});
    m_window = qobject_cast<QQuickWindow*>(root);
    m_dialog = m_window ? m_window->findChild<QObject*>(QStringLiteral("folderDialog")) : nullptr;
    if (!m_dialog) {
        qCWarning(lcQuickFolderPicker)
            << "The folder chooser could not be made:" << component.errorString();
        delete root;
        delete m_engine.data();
        return false;
    }
    connect(m_dialog, SIGNAL(accepted()), this, SLOT(onAccepted()));
    connect(m_dialog, SIGNAL(rejected()), this, SLOT(onRejected()));
    connect(m_dialog, SIGNAL(visibleChanged()), this, SLOT(onDialogVisibleChanged()));
    return true;
}

bool QuickFolderPicker::open(const Request& request)
{
    ++m_generation;
    if (!make())
        return false;
    const QUrl start =
        request.start.isLocalFile() ? request.start : QUrl::fromLocalFile(QDir::homePath());
    m_window->setProperty("heading", request.title);
    m_window->setProperty("acceptLabel", request.accept);
    m_dialog->setProperty("currentFolder", start);

    QMetaObject::invokeMethod(m_dialog, "open");
    if (!m_dialog->property("visible").toBool()) {
        qCWarning(lcQuickFolderPicker) << "The folder chooser did not open";
        return false;
    }
    // Qt Quick's own dialog lives in the window, which takes the dialog's size and shows; a
    // chooser of the platform's is a window of its own.
    if (QQuickItem* drawn = drawnDialog(m_window)) {
        const QSize size(qCeil(drawn->implicitWidth()), qCeil(drawn->implicitHeight()));
        if (!size.isEmpty()) {
            m_window->resize(size);
            m_window->setMinimumSize(size);
            m_window->setMaximumSize(size);
        }
        groundPathBar(m_window);
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
    return true;
}

void QuickFolderPicker::onAccepted()
{
    const QUrl folder = m_dialog ? m_dialog->property("selectedFolder").toUrl() : QUrl();
    finish(folder.isLocalFile() ? std::optional<QUrl>(folder) : std::nullopt);
}

void QuickFolderPicker::onRejected()
{
    finish(std::nullopt);
}

void QuickFolderPicker::onDialogVisibleChanged()
{
    if (!m_dialog || m_dialog->property("visible").toBool())
        return;
    // Closed some other way than by its buttons: a cancel. Checked once the closing is over, since
    // an accepted dialog closes before it says so.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation == m_generation)
                finish(std::nullopt);
        },
        Qt::QueuedConnection);
}

void QuickFolderPicker::finish(std::optional<QUrl> folder)
{
    if (!m_answer)
        return;
    ++m_generation;
    auto answer = std::exchange(m_answer, nullptr);
    // The dialog and its window stay for the next chooser, hidden.
    if (m_window)
        m_window->hide();
    QMetaObject::invokeMethod(
        this,
        [answer = std::move(answer), folder = std::move(folder)]() mutable {
            answer(std::move(folder));
        },
        Qt::QueuedConnection);
}

void QuickFolderPicker::setDark(bool dark)
{
    m_dark = dark;
    if (!m_window)
        return;
    m_window->setProperty("dark", m_dark);
    groundPathBar(m_window);
}
