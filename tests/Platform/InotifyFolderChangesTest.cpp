/*
 * Checks, on real temporary folders, that a folder watch tells which files have changed since it
 * was last asked. The tests alter files and folders between calls of changed(), whose answer takes
 * three forms: no value asks for a whole look, an empty list means nothing new, and otherwise the
 * list holds the changed paths. A call uses up the changes it reports, so the order of calls
 * matters, and an extra call in a test would alter the next expected answer.
 */
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Appends, so a second call changes an existing file instead of replacing it. A failure ends the
// program, because a QVERIFY in a helper would only return from the helper.
void write(const QString& path, const QByteArray& content = "{}\n")
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(content) != content.size())
        qFatal("can't write %s", qPrintable(path));
}

// Lets lists be compared without relying on the order in which changes are told.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class InotifyFolderChangesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changedFilesInSubfoldersAreToldOnce();
    void newAndVanishingFoldersAskForAWholeLook();
    void aFolderThatAppearsLaterIsWatchedThen();
    void aWatchEverywhereSeesEveryDepth();
};

void InotifyFolderChangesTest::changedFilesInSubfoldersAreToldOnce()
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("a"));
    QDir(root.path()).mkpath(QStringLiteral("b"));
    const QString a1 = root.filePath(QStringLiteral("a/1.jsonl"));
    const QString b2 = root.filePath(QStringLiteral("b/2.jsonl"));
    // Both files exist before the watch, so they belong to the first whole look and must not be
    // listed by the second call.
    write(a1);
    write(b2);

    InotifyFolderChanges changes;
    const auto watch = changes.watch(root.path());
    QCOMPARE(watch->changed(), std::nullopt); // the first look is whole
    QCOMPARE(watch->changed(), QStringList());

    // Written twice, touched, created: each path once; a file in the folder itself is no log.
    write(a1);
    write(a1);
    QFile touched(b2);
    QVERIFY(touched.open(QIODevice::ReadOnly));
    // Sets only the modification time and writes nothing, so a change of a file's attributes has
    // to be told as well.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                QFileDevice::FileModificationTime));
    touched.close();
    const QString a3 = root.filePath(QStringLiteral("a/3.jsonl"));
    write(a3);
    write(root.filePath(QStringLiteral("top.jsonl")));
    QCOMPARE(sorted(watch->changed().value_or(QStringList{QStringLiteral("<all>")})),
             sorted({a1, a3, b2}));
    QCOMPARE(watch->changed(), QStringList());

    // A file moved in counts; one read or removed doesn't.
    const QString outside = root.filePath(QStringLiteral("x.tmp"));
    write(outside);
    // Uses up whatever writing the outside file may have caused, so the next answer covers only
    // the move, the removal and the read. The outside file lies directly in the root, on the same
    // file system, so the rename is a true move and not a copy.
    watch->changed();
    const QString moved = root.filePath(QStringLiteral("b/4.jsonl"));
    QVERIFY(QFile::rename(outside, moved));
    QFile(a3).remove();
    QFile read(a1);
    QVERIFY(read.open(QIODevice::ReadOnly));
    read.readAll();
    QCOMPARE(watch->changed(), QStringList{moved});
}

void InotifyFolderChangesTest::newAndVanishingFoldersAskForAWholeLook()
{
    QTemporaryDir parent;
    // A folder inside the temporary one, so that the watched folder itself can be deleted and made
    // again.
    const QString rootPath = parent.filePath(QStringLiteral("projects"));
    QDir().mkpath(rootPath + QStringLiteral("/a"));

    InotifyFolderChanges changes;
    const auto watch = changes.watch(rootPath);
    QCOMPARE(watch->changed(), std::nullopt);
    QCOMPARE(watch->changed(), QStringList());

    // A new project folder: its files may predate its watch.
    QDir(rootPath).mkpath(QStringLiteral("c"));
    // Written right after its folder was made, possibly before that folder is watched, so the
    // answer is a whole look. The same write after that look is told by its path.
    write(rootPath + QStringLiteral("/c/5.jsonl"));
    QCOMPARE(watch->changed(), std::nullopt);
    write(rootPath + QStringLiteral("/c/5.jsonl"));
    QCOMPARE(watch->changed(), QStringList{rootPath + QStringLiteral("/c/5.jsonl")});

    // The folder itself goes away, then comes back.
    QVERIFY(QDir(rootPath).removeRecursively());
    QCOMPARE(watch->changed(), std::nullopt);
    QCOMPARE(watch->changed(), std::nullopt); // still gone: nothing can be told
    QDir().mkpath(rootPath + QStringLiteral("/a"));
    QCOMPARE(watch->changed(), std::nullopt); // watched again from here
    write(rootPath + QStringLiteral("/a/6.jsonl"));
    QCOMPARE(watch->changed(), QStringList{rootPath + QStringLiteral("/a/6.jsonl")});
}

void InotifyFolderChangesTest::aFolderThatAppearsLaterIsWatchedThen()
{
    QTemporaryDir parent;
    // Not created yet: watching a missing folder is allowed, and each call asks for a whole look
    // until the folder exists.
    const QString rootPath = parent.filePath(QStringLiteral("later"));
    InotifyFolderChanges changes;
    const auto watch = changes.watch(rootPath);
    QCOMPARE(watch->changed(), std::nullopt);
    QCOMPARE(watch->changed(), std::nullopt);
    QDir().mkpath(rootPath + QStringLiteral("/p"));
    // The call that first finds the folder still asks for a whole look, since files may already be
    // there; from then on changes are told singly.
    QCOMPARE(watch->changed(), std::nullopt);
    QCOMPARE(watch->changed(), QStringList());
    write(rootPath + QStringLiteral("/p/1.jsonl"));
    QCOMPARE(watch->changed(), QStringList{rootPath + QStringLiteral("/p/1.jsonl")});
}

void InotifyFolderChangesTest::aWatchEverywhereSeesEveryDepth()
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("p/s/deep"));
    const QString shallow = root.filePath(QStringLiteral("p/1.jsonl"));
    const QString deep = root.filePath(QStringLiteral("p/s/deep/2.jsonl"));
    InotifyFolderChanges changes;
    // Two watches on the same tree from one object: each keeps its own pending changes, so reading
    // one doesn't empty the other. The default depth reaches p/1.jsonl but not p/s/deep/2.jsonl.
    const auto everywhere = changes.watch(root.path(), FolderChanges::Depth::everywhere);
    const auto subfolders = changes.watch(root.path());
    QCOMPARE(everywhere->changed(), std::nullopt);
    QCOMPARE(subfolders->changed(), std::nullopt);

    write(shallow);
    write(deep);
    QCOMPARE(sorted(everywhere->changed().value_or(QStringList())), sorted({shallow, deep}));
    QCOMPARE(subfolders->changed(), QStringList{shallow});

    // A folder made deep down: a whole look, then its files are told.
    QDir(root.path()).mkpath(QStringLiteral("p/t/u"));
    // mkpath makes t and u in quick succession, so u may exist before t is watched. One whole look
    // has to cover both, and leave u watched for the write below.
    QCOMPARE(everywhere->changed(), std::nullopt);
    const QString deeper = root.filePath(QStringLiteral("p/t/u/3.jsonl"));
    write(deeper);
    QCOMPARE(everywhere->changed(), QStringList{deeper});
}

QTEST_GUILESS_MAIN(InotifyFolderChangesTest)
#include "InotifyFolderChangesTest.moc"
