/*
 * Turns start at login on and off through a desktop entry in the user's autostart directory.
 * Changes run on a serial queue with copies of the path and the executable, and the state is read
 * back from disk rather than remembered. Writing escapes the executable for the Exec line; reading
 * undoes those steps to learn which program an entry starts.
 */
#include "Pelorin/Platform/Linux/XdgAutostart.h"

#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <glib.h>

#include <algorithm>

namespace {

const char* const entryGroup = "Desktop Entry";

// Characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    return c.isSpace() || QStringLiteral("\"'\\><~|&;$*?#()`").contains(c);
}

} // namespace

XdgAutostart::XdgAutostart(const QString& executable)
    : m_executable(executable),
      m_path(standardFilePath()),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.autostart")))
{
}

XdgAutostart::~XdgAutostart()
{
    // Finish a change the user asked for; its answer goes nowhere.
    m_queue.reset();
}

QString XdgAutostart::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/app.pelorin.Pelorin.desktop");
}

// A path /opt/a b/$x has a space, so it is quoted and its $ escaped: "/opt/a b/\$x". The string
// rules then double the backslash, so the file holds "/opt/a b/\\$x". The order matters, as a
// reader undoes the string escapes first and the quoting last.
QString XdgAutostart::execValue(const QString& executable)
{
    // First the Exec rules: an argument with reserved characters goes in double quotes, inside
    // which " ` $ and \ take a backslash; a literal % is written %%.
    const bool quote =
        executable.isEmpty() || std::any_of(executable.begin(), executable.end(), isReserved);
    QString argument;
    for (QChar c : executable) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += u'\\';
        if (c == u'%')
            argument += u'%';
        argument += c;
    }
    if (quote)
        argument = u'"' + argument + u'"';
    // Then the rules of every string value.
    return stringValue(argument);
}

QString XdgAutostart::stringValue(const QString& text)
{
    // Backslashes and control characters are escaped.
    QString value;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

// Reads the file on the calling thread, so a change still waiting in the queue doesn't show yet.
bool XdgAutostart::isEnabled() const
{
    return readEnabled(m_path);
}

void XdgAutostart::setEnabled(bool on, std::function<void(bool enabled)> done)
{
    const QString path = m_path;
    const QString executable = m_executable;
    m_queue->run<bool>(
        [on, path, executable] {
            if (on)
                write(path, executable);
            else
                QFile::remove(path);
            // The answer is what the file now says, not what was asked: if no entry exists and
            // writing one fails, it is false.
            return readEnabled(path);
        },
        &m_context, std::move(done));
}

void XdgAutostart::takeOverBuildTreeEntry()
{
    const QString path = m_path;
    const QString executable = m_executable;
    m_queue->post([path, executable] { takeOver(path, executable); });
}

bool XdgAutostart::takeOver(const QString& path, const QString& executable)
{
    // An entry that is missing or switched off is left alone, since writing it would switch it on.
    if (!ModuleLoader::isInstalled(executable) || !readEnabled(path))
        return false;
    const QString program = readProgram(path);
    // An entry that names another installed program stays. An empty program means no command could
    // be read from Exec, and such an entry is rewritten.
    if (program == executable || (!program.isEmpty() && ModuleLoader::isInstalled(program)))
        return false;
    write(path, executable);
    return readProgram(path) == executable;
}

QString XdgAutostart::readProgram(const QString& path)
{
    GKeyFile* file = g_key_file_new();
    const QByteArray nativePath = QFile::encodeName(path);
    QString program;
    if (g_key_file_load_from_file(file, nativePath.constData(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, entryGroup, "Exec", nullptr);
        gint argc = 0;
        gchar** argv = nullptr;
        // As a launcher reads it: %% stands for %, then the quoting is undone.
        if (exec
            && g_shell_parse_argv(QByteArray(exec).replace("%%", "%").constData(), &argc, &argv,
                                  nullptr)) {
            if (argc > 0)
                program = QFile::decodeName(argv[0]);
            g_strfreev(argv);
        }
        g_free(exec);
    }
    g_key_file_free(file);
    return program;
}

bool XdgAutostart::readEnabled(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    GKeyFile* file = g_key_file_new();
    const QByteArray nativePath = QFile::encodeName(path);
    bool enabled = false;
    // An entry the session can't parse starts nothing.
    if (g_key_file_load_from_file(file, nativePath.constData(), G_KEY_FILE_NONE, nullptr)
        && g_key_file_has_group(file, entryGroup)) {
        const auto flag = [file](const char* key, bool fallback) {
            GError* error = nullptr;
            const gboolean value = g_key_file_get_boolean(file, entryGroup, key, &error);
            if (error) {
                g_error_free(error);
                // A missing key and a value that isn't a boolean both end here.
                return fallback;
            }
            return value != FALSE;
        };
        // Either key can switch the entry off; with neither present it counts as on.
        enabled = !flag("Hidden", false) && flag("X-GNOME-Autostart-enabled", true);
    }
    g_key_file_free(file);
    return enabled;
}

void XdgAutostart::write(const QString& path, const QString& executable)
{
    // A failure shows in the state read back afterwards.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly))
        return;
    // Both values go into one arg call, which fills the markers in a single pass: a %2 inside the
    // path stays text instead of being replaced by the second value.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Pelorin\n"
                                        "TryExec=%1\n"
                                        "Exec=%2\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(stringValue(executable), execValue(executable));
    file.write(text.toUtf8());
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write leaves
    // the earlier entry whole.
    file.commit();
}
