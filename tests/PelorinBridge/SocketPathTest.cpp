/*
 * Checks where the bridge's socket path comes from and how it becomes a socket address. resolve()
 * and address() are called with plain values from tables and touch no environment. The last test
 * sets the real variables and compares SocketPath::current() with the path that ApplicationSupport
 * gives. Because that changes the whole process, initTestCase() records the environment and the
 * current folder, and cleanup() puts them back after every row.
 */
#include "PelorinBridge/SocketPath.h"

#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>

namespace {

// Marks an environment variable that is not set at all.
const QString unset = QStringLiteral("<unset>");

// Takes the marker as a request to remove the variable, since an empty value is a case of its own:
// set, but to nothing.
void setVariable(const char* name, const QString& value)
{
    if (value == unset)
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

QString collapsedSlashes(QString path)
{
    // One pass is not enough for longer runs, because replaced text is not looked at again:
    // "a///b" becomes "a//b" first and "a/b" on the second turn.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

} // namespace

class SocketPathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void resolve_data();
    void resolve();
    void address_data();
    void address();
    void agreesWithPelorin_data();
    void agreesWithPelorin();

private:
    QByteArray m_home;
    QByteArray m_dataHome;
    // Keeps a variable that was not set apart from one set to empty text, so that cleanup() can
    // restore either.
    bool m_hadDataHome = false;
    QString m_folder;
};

void SocketPathTest::initTestCase()
{
    m_home = qgetenv("HOME");
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_dataHome = qgetenv("XDG_DATA_HOME");
    m_folder = QDir::currentPath();
}

void SocketPathTest::cleanup()
{
    // Runs after a failed row too, so the next row never starts with a HOME that points into a
    // deleted temporary folder.
    qputenv("HOME", m_home);
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_dataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    QDir::setCurrent(m_folder);
}

void SocketPathTest::resolve_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected"); // empty: no path

    QTest::newRow("data home") << "/d/x"
                               << "/home/u"
                               << "/d/x/Pelorin/bridge.sock";
    QTest::newRow("data home with a trailing slash") << "/d/x/"
                                                     << "/home/u"
                                                     << "/d/x/Pelorin/bridge.sock";
    QTest::newRow("data home unset") << unset << "/home/u"
                                     << "/home/u/.local/share/Pelorin/bridge.sock";
    QTest::newRow("data home empty") << ""
                                     << "/home/u"
                                     << "/home/u/.local/share/Pelorin/bridge.sock";
    // A data home counts only when it is absolute. A relative one is passed over as if unset, and
    // the path is built from the home folder.
    QTest::newRow("data home relative") << "d/x"
                                        << "/home/u"
                                        << "/home/u/.local/share/Pelorin/bridge.sock";
    // The tilde is a shell's shorthand and is not expanded here, so "~/d" is just another relative
    // path.
    QTest::newRow("data home from the tilde") << "~/d"
                                              << "/home/u"
                                              << "/home/u/.local/share/Pelorin/bridge.sock";
    // Doubled slashes, "." and ".." are resolved in the text alone: "u/.." cancels out and leaves
    // /home/v, whether or not /home/u exists.
    QTest::newRow("home cleaned by name") << unset << "//home/./u/../v/"
                                          << "/home/v/.local/share/Pelorin/bridge.sock";
    QTest::newRow("home is the root") << unset << "/"
                                      << "/.local/share/Pelorin/bridge.sock";
    // An empty or unset home acts as the root, unlike a relative one, which gives no path at all.
    QTest::newRow("home empty") << unset << ""
                                << "/.local/share/Pelorin/bridge.sock";
    QTest::newRow("home unset") << unset << unset << "/.local/share/Pelorin/bridge.sock";
    QTest::newRow("home relative") << unset << "u"
                                   << "";
    QTest::newRow("both relative") << "d"
                                   << "u"
                                   << "";
}

void SocketPathTest::resolve()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);

    const QByteArray dataHomeBytes = dataHome.toUtf8();
    const QByteArray homeBytes = home.toUtf8();
    // A null pointer stands for an unset variable, as getenv() would return it, and an empty
    // string for one set to nothing.
    const auto path = SocketPath::resolve(dataHome == unset ? nullptr : dataHomeBytes.constData(),
                                          home == unset ? nullptr : homeBytes.constData());
    // No path turns into a null QString, which QCOMPARE holds equal to the empty text in the
    // table.
    QCOMPARE(path ? QString::fromStdString(*path) : QString(), expected);
}

void SocketPathTest::address_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("fits");

    // One byte of sun_path is kept for the closing zero. On Linux the field has 108 bytes, which
    // leaves 107 for the path.
    const qsizetype room = sizeof(sockaddr_un::sun_path) - 1;
    const QByteArray tail = "/Pelorin/bridge.sock";
    QTest::newRow("usual") << "/home/u/.local/share" + tail << true;
    // With 107 bytes of room and a tail of 20, the slash, 86 letters and the tail fill it exactly;
    // the next row has 87 letters and is one over.
    QTest::newRow("longest") << "/" + QByteArray(room - 1 - tail.size(), 'd') + tail << true;
    QTest::newRow("one byte too long") << "/" + QByteArray(room - tail.size(), 'd') + tail << false;
    QTest::newRow("far too long") << "/" + QByteArray(4000, 'd') + tail << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The length is given because the constructor would otherwise stop at the zero byte and test
    // just "/a".
    QTest::newRow("zero byte inside") << QByteArray("/a\0/b", 5) << false;
}

void SocketPathTest::address()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, fits);

    const auto address =
        SocketPath::address(std::string_view(path.constData(), size_t(path.size())));
    QCOMPARE(bool(address), fits);
    if (address) {
        QCOMPARE(address->sun_family, AF_UNIX);
        // Reads sun_path up to its first zero, so this also shows that the path is terminated,
        // even at the longest length.
        QCOMPARE(QByteArray(address->sun_path), path);
    }
}

// Pelorin listens where ApplicationSupport puts its files and the host connects where SocketPath
// says: the two must name the same file. Every row points HOME at a temporary folder, so that no
// real user folder is touched even though the platform code makes the folder it names.
void SocketPathTest::agreesWithPelorin_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("home");

    // "$T" stands for the temporary folder, which doesn't exist yet while the table is built;
    // agreesWithPelorin() fills it in for each row.
    QTest::newRow("data home") << "$T/data"
                               << "$T/home";
    QTest::newRow("data home with a trailing slash") << "$T/data/"
                                                     << "$T/home";
    QTest::newRow("data home unset") << unset << "$T/home";
    QTest::newRow("data home empty") << ""
                                     << "$T/home";
    QTest::newRow("home with extra slashes") << unset << "$T//home/";
    QTest::newRow("home through a parent") << unset << "$T/home/../other";
    QTest::newRow("data home relative") << "data"
                                        << "$T/home";
}

void SocketPathTest::agreesWithPelorin()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, home);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // The value is taken as a copy because replace() changes it in place. The marker for an unset
    // variable holds no "$T" and passes through unchanged.
    const auto place = [&temporary](QString value) {
        return value.replace(QLatin1String("$T"), temporary.path());
    };
    setVariable("XDG_DATA_HOME", place(dataHome));
    setVariable("HOME", place(home));
    QVERIFY(QDir().mkpath(temporary.filePath(QStringLiteral("cwd"))));
    // A relative data home would be looked up from the current folder, so that folder has to lie
    // inside the temporary one as well.
    QDir::setCurrent(temporary.filePath(QStringLiteral("cwd")));

    const auto host = SocketPath::current();
    QVERIFY(host);
    const QString pelorin = ApplicationSupport::filePath(QStringLiteral("bridge.sock"));
    // Only repeated slashes are evened out, since they don't change which file is named; any other
    // difference between the two paths fails.
    QCOMPARE(collapsedSlashes(QString::fromStdString(*host)), collapsedSlashes(pelorin));
}

QTEST_GUILESS_MAIN(SocketPathTest)
#include "SocketPathTest.moc"
