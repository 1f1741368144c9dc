#include "PelorinProcess.h"

#include "AtspiTree.h"
#include "PointerInput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <algorithm>
#include <csignal>

namespace {

// The dock's window stands on the screen's foot or one of its sides, and reaches past it by its
// overhang; the panels above it don't.
bool touchesSideOrFoot(const QRect& geometry, const QSize& screen)
{
    return geometry.bottom() >= screen.height() - 1 || geometry.left() <= 0
        || geometry.right() >= screen.width() - 1;
}

const QString dockType = QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK");

QString shortTemporaryFolder()
{
    // The session's TMPDIR is short; another may not leave room for a socket's name.
    const QString temp = QDir::tempPath();
    return (temp.size() <= 40 ? temp : QStringLiteral("/tmp")) + QStringLiteral("/pelorin-XXXXXX");
}

} // namespace

PelorinProcess::PelorinProcess(const QString& program)
    : m_home(shortTemporaryFolder()), m_program(program)
{
    if (!m_home.isValid())
        return;
    for (const char* folder : {"home", "config/Pelorin", "data/applications", "cache", "state"})
        QDir(m_home.path()).mkpath(QLatin1String(folder));
}

PelorinProcess::~PelorinProcess()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString PelorinProcess::applicationSupport(const QString& name) const
{
    const QString folder = dataHome() + QStringLiteral("/Pelorin");
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + QLatin1Char('/') + name;
}

QProcessEnvironment PelorinProcess::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

bool PelorinProcess::installApp(const QString& id, const QString& name, const QString& wmClass,
                                const QString& exec, const QColor& iconColour)
{
    QFile entry(dataHome() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    QString body = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                  "StartupWMClass=%3\n")
                       .arg(name, exec, wmClass);
    if (iconColour.isValid()) {
        QImage icon(64, 64, QImage::Format_RGB32);
        icon.fill(iconColour);
        const QString iconPath = path(id + QStringLiteral(".png"));
        if (!icon.save(iconPath))
            return false;
        body += QStringLiteral("Icon=") + iconPath + QLatin1Char('\n');
    }
    return entry.write(body.toUtf8()) > 0;
}

bool PelorinProcess::writeDefaults(const QJsonObject& values)
{
    QFile file(configHome() + QStringLiteral("/Pelorin/app.pelorin.Pelorin.json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QJsonDocument(values).toJson()) > 0;
}

QJsonObject PelorinProcess::defaults() const
{
    QFile file(configHome() + QStringLiteral("/Pelorin/app.pelorin.Pelorin.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool PelorinProcess::start(const QStringList& arguments,
                           const QProcessEnvironment& extraEnvironment)
{
    QProcessEnvironment environment = this->environment();
    for (const QString& name : extraEnvironment.keys())
        environment.insert(name, extraEnvironment.value(name));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(path(QStringLiteral("pelorin.log")));
    m_process.start(m_program, arguments);
    return m_process.waitForStarted(10000);
}

void PelorinProcess::stop(int msecs)
{
    if (!isRunning())
        return;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(msecs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString PelorinProcess::log(int characters) const
{
    QFile file(path(QStringLiteral("pelorin.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll().right(characters));
}

QList<SessionWindows::Window> PelorinProcess::windows() const
{
    return isRunning() ? SessionWindows::visibleWindows(pid()) : QList<SessionWindows::Window>();
}

std::optional<QRect> PelorinProcess::openCardMenu(const QPoint& card, int msecs)
{
    QList<quint32> before;
    for (const SessionWindows::Window& window : windows())
        before.append(window.id);
    std::optional<QRect> menu;
    const auto menuShown = [&] {
        for (const SessionWindows::Window& window : windows()) {
            if (!before.contains(window.id)
                && (window.name.isEmpty() || window.type.endsWith(QLatin1String("_POPUP_MENU")))
                && window.geometry.height() > 24)
                menu = window.geometry;
        }
        return menu.has_value();
    };
    // A menu whose pointer grab loses to the click's own release closes before it is seen; the
    // user clicks again, and so does this.
    PointerInput::click(card, 3);
    if (!waitWhileRunning(menuShown, std::min(msecs, 4000))) {
        PointerInput::click(card, 3);
        if (!waitWhileRunning(menuShown, msecs))
            return std::nullopt;
    }
    QTest::qWait(200);
    return menu;
}

bool PelorinProcess::chooseShowDetails(const QPoint& card, int msecs)
{
    const std::optional<QRect> menu = openCardMenu(card, msecs);
    if (!menu)
        return false;
    PointerInput::click(QPoint(menu->center().x(), menu->top() + 12));
    return true;
}

std::optional<SessionWindows::Window> PelorinProcess::dock() const
{
    const QSize screen = SessionWindows::screenSize();
    for (const SessionWindows::Window& window : windows()) {
        if (window.type == dockType && touchesSideOrFoot(window.geometry, screen))
            return window;
    }
    return std::nullopt;
}

std::optional<SessionWindows::Window> PelorinProcess::gatePanel() const
{
    const QSize screen = SessionWindows::screenSize();
    for (const SessionWindows::Window& window : windows()) {
        // The focus session's banner is a panel of the same type above the bar too, a one-line
        // strip with its words for a name; the gate's card is untitled and far taller.
        if (window.type == dockType && !touchesSideOrFoot(window.geometry, screen)
            && window.geometry.width() < screen.width() / 2 && window.name.isEmpty()
            && window.geometry.height() > 100)
            return window;
    }
    return std::nullopt;
}

QByteArray PelorinProcess::failureReport(const QString& what, AtspiTree* tree,
                                         const QString& application) const
{
    if (!tree || !isRunning())
        return failureReport(what);
    return failureReport(what + QStringLiteral("\nshowing: ") + tree->showing(application));
}

QByteArray PelorinProcess::failureReport(const QString& what) const
{
    QString text = what;
    if (!isRunning())
        text += QStringLiteral(" (pelorin has ended)");
    text += QStringLiteral("\n--- pelorin's windows (active: %1, focus: %2):")
                .arg(SessionWindows::activeWindow().value_or(0))
                .arg(SessionWindows::focusedWindow().value_or(0));
    for (const SessionWindows::Window& window : windows()) {
        text += QStringLiteral("\n%1 %2 \"%3\" %4,%5 %6x%7")
                    .arg(window.id)
                    .arg(window.type, window.name)
                    .arg(window.geometry.x())
                    .arg(window.geometry.y())
                    .arg(window.geometry.width())
                    .arg(window.geometry.height());
    }
    return (text + QStringLiteral("\n--- pelorin's log:\n") + log()).toLocal8Bit();
}
