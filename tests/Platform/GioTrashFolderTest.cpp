/*
 * Runs the Trash code against real files in a temporary home, with GLib pointed there before its
 * first use. Files are made under the home, moved to the Trash by the folder object or by the gio
 * tool, and the result is checked both through the folder's answers and by listing the Trash on
 * disk. Answers come through callbacks, so the tests keep the event loop running until one has
 * arrived. The Trash is removed after each test, which lets the next start without one.
 */
#include "Pelorin/Platform/Linux/GioTrashFolder.h"
#include "Pelorin/Core/Trash.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gio/gio.h>

namespace {

// A home of the test's own: GLib reads HOME and XDG_DATA_HOME once, before the first use.
QTemporaryDir* home()
{
    static QTemporaryDir dir;
    return &dir;
}

QString trashFiles()
{
    return home()->filePath(QStringLiteral("data/Trash/files"));
}

QStringList entries(const QString& path)
{
    // Hidden and System bring in dot files and broken links, so nothing left behind is missed. A
    // folder that doesn't exist gives an empty list.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                | QDir::NoDotAndDotDot);
}

QString makeFile(const QString& name, const QByteArray& content = "x")
{
    const QString path = home()->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The empty path is the one sign of failure, and the callers don't check it: their later
    // checks on the files fail instead.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return path;
}

} // namespace

class GioTrashFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void countFollowsFilesMovedToTheTrash();
    void movesOnlyLocalFilesThatExist();
    void emptyingDeletesReadOnlyFoldersAndNeverFollowsLinks();

private:
    std::optional<qint64> countNow(GioTrashFolder& folder);
};

void GioTrashFolderTest::initTestCase()
{
    QVERIFY(home()->isValid());
    GioTrashFolder folder;
    // A skip here skips all the tests, as they look at files under data/Trash.
    if (folder.usesTrashScheme())
        QSKIP("GVfs serves trash:///; these checks look at the home Trash folder");
}

void GioTrashFolderTest::cleanup()
{
    QDir(home()->filePath(QStringLiteral("data/Trash"))).removeRecursively();
}

std::optional<qint64> GioTrashFolderTest::countNow(GioTrashFolder& folder)
{
    // The outer optional says whether an answer has come, the inner one whether the Trash could be
    // counted.
    std::optional<std::optional<qint64>> answer;
    folder.count([&answer](std::optional<qint64> items) { answer = items; });
    // On a timeout QTRY_VERIFY does a plain return, which a function with a result can't have, so
    // it sits in a lambda of its own.
    [&] { QTRY_VERIFY(answer.has_value()); }();
    return answer.value_or(std::nullopt);
}

void GioTrashFolderTest::countFollowsFilesMovedToTheTrash()
{
    GioTrashFolder folder;
    SteppedClock clock; // no timer ticks: only the folder's own notices trigger counts
    Trash trash(folder, clock);
    // Says yes at once, so that empty() goes ahead with nobody to ask.
    trash.confirmEmpty = [](const std::function<void(bool)>& done) { done(true); };

    // No Trash folder yet: empty, not unreadable.
    QCOMPARE(countNow(folder), qint64(0));
    trash.setIsEnabled(true);

    // Moved by another program.
    const QString first = makeFile(QStringLiteral("work/first.txt"));
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("trash"), first});
    QVERIFY(gio.waitForFinished(10000));
    QCOMPARE(gio.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(trash.isFull(), 10000);
    QCOMPARE(entries(trashFiles()), QStringList{QStringLiteral("first.txt")});

    // Moved by us, with a name that is taken in the Trash already.
    const QString second = makeFile(QStringLiteral("other/first.txt"));
    trash.moveToTrash({QUrl::fromLocalFile(second)});
    // The taken name must lead to a second entry under another name; replacing the first file
    // would leave one.
    QTRY_COMPARE(entries(trashFiles()).size(), 2);
    QCOMPARE(countNow(folder), qint64(2));
    QVERIFY(!QFile::exists(second));

    trash.empty();
    QTRY_VERIFY_WITH_TIMEOUT(!trash.isFull(), 10000);
    QCOMPARE(entries(trashFiles()), QStringList{});
    // The Trash keeps a record of each item's origin in this folder, and emptying must delete
    // those along with the files.
    QCOMPARE(entries(home()->filePath(QStringLiteral("data/Trash/info"))), QStringList{});
}

void GioTrashFolderTest::movesOnlyLocalFilesThatExist()
{
    GioTrashFolder folder;
    const QString kept = makeFile(QStringLiteral("work/kept.txt"));
    std::optional<int> moved;
    // Of the three, the web address and the missing file are passed over, and the count must be 1;
    // they must not stop the last one from being moved.
    folder.moveToTrash({QUrl(QStringLiteral("https://example.com/a.txt")),
                        QUrl::fromLocalFile(home()->filePath(QStringLiteral("work/missing.txt"))),
                        QUrl::fromLocalFile(kept)},
                       [&moved](int count) { moved = count; });
    QTRY_VERIFY(moved.has_value());
    QCOMPARE(*moved, 1);
    QCOMPARE(countNow(folder), qint64(1));
}

void GioTrashFolderTest::emptyingDeletesReadOnlyFoldersAndNeverFollowsLinks()
{
    const QString outside = makeFile(QStringLiteral("keep/precious.txt"), "precious");
    const QString tree = home()->filePath(QStringLiteral("work/tree"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/sealed")));
    makeFile(QStringLiteral("work/tree/sealed/inner.txt"));
    // One link to a file and one to a folder, both leading out of the tree. Emptying must delete
    // the links themselves and leave what they point to.
    QVERIFY(QFile::link(outside, tree + QStringLiteral("/sealed/link-to-file")));
    QVERIFY(
        QFile::link(QFileInfo(outside).absolutePath(), tree + QStringLiteral("/link-to-folder")));
    // A read-only folder, as a module cache or an unpacked archive may have.
    QVERIFY(QFile::setPermissions(tree + QStringLiteral("/sealed"),
                                  QFile::ReadOwner | QFile::ExeOwner));

    GioTrashFolder folder;
    std::optional<int> moved;
    folder.moveToTrash({QUrl::fromLocalFile(tree)}, [&moved](int count) { moved = count; });
    // The folder counts as one item, whatever it holds.
    QTRY_COMPARE(moved, 1);

    std::optional<bool> emptied;
    folder.empty([&emptied](bool ok) { emptied = ok; });
    QTRY_VERIFY(emptied.has_value());
    // Entries of a folder can't be deleted without write permission on it, so success means the
    // sealed folder was made writable first.
    QVERIFY(*emptied);
    QCOMPARE(entries(trashFiles()), QStringList{});
    QCOMPARE(countNow(folder), qint64(0));
    QFile kept(outside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("precious"));
}

int main(int argc, char** argv)
{
    if (!home()->isValid())
        return 1;
    // The gio tool started by a test inherits both variables, so it uses this same Trash.
    qputenv("HOME", QFile::encodeName(home()->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home()->filePath(QStringLiteral("data"))));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    GioTrashFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GioTrashFolderTest.moc"
