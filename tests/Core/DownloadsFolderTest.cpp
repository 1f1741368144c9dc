#include "Pelorin/Core/DownloadsFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using Entry = DownloadsFolder::Entry;

namespace {

const QDateTime base(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A folder of named entries (a name ending in "/" is a subfolder), each dated by the reader
// from the test's table; an entry without a date there has none.
struct Fixture {
    QTemporaryDir dir;
    QHash<QString, QDateTime> dates;

    void add(const QString& name, std::optional<QDateTime> date = std::nullopt)
    {
        const QString bare = name.endsWith(u'/') ? name.chopped(1) : name;
        if (name.endsWith(u'/')) {
            QDir(dir.path()).mkdir(bare);
        } else {
            QFile file(dir.filePath(bare));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (date)
            dates.insert(bare, *date);
    }

    DownloadsFolder::DateReader reader() const
    {
        return [dates = dates](const QFileInfo& entry) -> std::optional<QDateTime> {
            if (!dates.contains(entry.fileName()))
                return std::nullopt;
            return dates.value(entry.fileName());
        };
    }

    QStringList names() const
    {
        QStringList names;
        const std::optional<QList<Entry>> entries = DownloadsFolder::latest(dir.path(), reader());
        if (!entries)
            return {QStringLiteral("<none>")};
        for (const Entry& entry : *entries)
            names.append(entry.name);
        return names;
    }
};

} // namespace

class DownloadsFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheTwelveNewest()
    {
        Fixture folder;
        // 15 entries, f00 the oldest.
        for (int i = 0; i < 15; ++i)
            folder.add(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')), base.addSecs(i * 60));
        QStringList expected;
        for (int i = 14; i >= 3; --i)
            expected.append(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(folder.names(), expected);

        const std::optional<QList<Entry>> entries =
            DownloadsFolder::latest(folder.dir.path(), folder.reader());
        QVERIFY(entries);
        QCOMPARE(entries->first().url, QUrl::fromLocalFile(folder.dir.filePath("f14")));
        QCOMPARE(entries->first().added, base.addSecs(14 * 60));
    }

    void hiddenEntriesAndFolders()
    {
        Fixture folder;
        folder.add(".partial", base.addDays(2));
        folder.add("album/", base.addDays(1));
        folder.add("notes.txt", base);
        QCOMPARE(folder.names(), QStringList({"album", "notes.txt"}));
    }

    // Entries without a date come after every dated one; equal dates keep the listing's order.
    void missingAndEqualDates()
    {
        Fixture folder;
        folder.add("a-undated");
        folder.add("b-same", base);
        folder.add("c-newest", base.addDays(3));
        folder.add("d-same", base);
        folder.add("e-undated");
        QCOMPARE(folder.names(),
                 QStringList({"c-newest", "b-same", "d-same", "a-undated", "e-undated"}));
        const std::optional<QList<Entry>> entries =
            DownloadsFolder::latest(folder.dir.path(), folder.reader());
        QVERIFY(entries && !entries->last().added);
    }

    // An empty folder lists nothing; one that can't be listed gives none, which the list tells
    // apart.
    void emptyVersusUnreadable()
    {
        QTemporaryDir dir;
        const std::optional<QList<Entry>> empty = DownloadsFolder::latest(dir.path());
        QVERIFY(empty.has_value());
        QVERIFY(empty->isEmpty());

        QVERIFY(!DownloadsFolder::latest(dir.filePath("missing")));
        QFile file(dir.filePath("plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!DownloadsFolder::latest(dir.filePath("plain")));

        QVERIFY(QDir(dir.path()).mkdir("locked"));
        QFile::setPermissions(dir.filePath("locked"), QFile::Permissions());
        if (QFileInfo(dir.filePath("locked")).isReadable())
            QSKIP("permissions don't bind this user (root)");
        QVERIFY(!DownloadsFolder::latest(dir.filePath("locked")));
        QFile::setPermissions(dir.filePath("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The real reader: a file put into the folder now is dated now (birth or status change).
    void addedDateOfANewFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("fresh"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const std::optional<QDateTime> added = DownloadsFolder::addedDate(QFileInfo(file));
        QVERIFY(added);
        QVERIFY(qAbs(added->secsTo(QDateTime::currentDateTime())) < 60);
    }
};

QTEST_GUILESS_MAIN(DownloadsFolderTest)
#include "DownloadsFolderTest.moc"
