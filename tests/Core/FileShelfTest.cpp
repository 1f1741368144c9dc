#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeUrlOpener.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shelf over "Shelf.json" in a temporary folder, beside files named by single words.
struct Rig {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Pelorin/Shelf.json"));
    FakeAppDirectory fileManager;
    FakeUrlOpener opener;

    QString file(const QString& name) const { return dir.filePath(QStringLiteral("files/") + name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(file(name)); }
    // Makes the file (a folder when the name ends in "/").
    QUrl make(const QString& name)
    {
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(file(name));
        } else {
            QDir().mkpath(QFileInfo(file(name)).absolutePath());
            QFile out(file(name));
            out.open(QIODevice::WriteOnly);
        }
        return url(name);
    }
    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        for (const QString& name : names)
            list.append(url(name));
        return list;
    }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Writes the names as the stored shelf.
    void store(const QStringList& names)
    {
        QJsonArray paths;
        for (const QString& name : names)
            paths.append(file(name));
        write(QJsonDocument(paths).toJson(QJsonDocument::Compact));
    }
    std::unique_ptr<FileShelf> open()
    {
        return std::make_unique<FileShelf>(fileManager, opener, path);
    }
    QStringList saved() const
    {
        QStringList paths;
        for (const QJsonValue& value : QJsonDocument::fromJson(readAll(path)).array())
            paths.append(value.toString());
        return paths;
    }
    QStringList asides() const
    {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("Shelf.json.unreadable-*")}, QDir::Files);
    }
};

} // namespace

class FileShelfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a drop does to the shelf: the local files come first in drop order, anything else is
    // ignored, and a drop that brings nothing new changes and writes nothing.
    void drop_data()
    {
        QTest::addColumn<QStringList>("shelved");
        QTest::addColumn<QStringList>("dropped"); // names, or whole URLs when they hold "://"
        QTest::addColumn<QStringList>("expected");

        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("web links only") << ab << QStringList{"https://example.com/a"} << ab;
        QTest::newRow("a file of another machine")
            << ab << QStringList{"file://elsewhere/tmp/c"} << ab;
        QTest::newRow("a shelved file alone stays where it is")
            << ab << QStringList{"b"} << ab;
        QTest::newRow("the same file by another way")
            << ab << QStringList{"sub/../b", "./a"} << ab;
        QTest::newRow("new files go first in drop order")
            << ab << QStringList{"d", "c"} << QStringList{"d", "c", "a", "b"};
        QTest::newRow("a shelved file dropped with a new one moves up with it")
            << ab << QStringList{"c", "b"} << QStringList{"c", "b", "a"};
        QTest::newRow("a link among files is left out")
            << ab << QStringList{"https://example.com/x", "c"} << QStringList{"c", "a", "b"};
        QTest::newRow("a file dropped twice at once is shelved once")
            << ab << QStringList{"c", "c"} << QStringList{"c", "a", "b"};
        QStringList thirty;
        for (int i = 0; i < FileShelf::limit; ++i)
            thirty.append(QString::number(i));
        QTest::newRow("the oldest falls off past thirty")
            << thirty << QStringList{"new"} << (QStringList{"new"} + thirty.mid(0, 29));
    }
    void drop()
    {
        QFETCH(QStringList, shelved);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, expected);
        Rig rig;
        for (const QString& name : shelved + dropped)
            if (!name.contains(QLatin1String("://")) && !name.contains(QLatin1String("..")))
                rig.make(name);
        rig.make(QStringLiteral("sub/"));
        rig.store(shelved);
        const QByteArray before = readAll(rig.path);
        auto shelf = rig.open();
        QCOMPARE(shelf->files(), rig.urls(shelved));
        QSignalSpy changed(shelf.get(), &FileShelf::filesChanged);

        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls.append(name.contains(QLatin1String("://")) ? QUrl(name) : rig.url(name));
        shelf->add(urls);
        shelf->flush();

        QCOMPARE(shelf->files(), rig.urls(expected));
        const bool changes = expected != shelved;
        QCOMPARE(changed.count(), changes ? 1 : 0);
        if (changes) {
            QStringList paths;
            for (const QString& name : expected)
                paths.append(rig.file(name));
            QCOMPARE(rig.saved(), paths);
        } else {
            QCOMPARE(readAll(rig.path), before);
        }
    }

    // The shelf comes back in the next run as plain paths, odd names and folders included; what
    // is gone by then is left out without the file being written for it.
    void shelfSurvivesARelaunch()
    {
        Rig rig;
        const QUrl odd = rig.make(QStringLiteral("Résumé final (2).pdf"));
        const QUrl folder = rig.make(QStringLiteral("Project Ω/"));
        const QUrl gone = rig.make(QStringLiteral("gone.txt"));
        {
            auto shelf = rig.open();
            shelf->add({gone, folder, odd});
        }
        QCOMPARE(rig.saved(),
                 (QStringList{rig.file("gone.txt"), rig.file("Project Ω/"),
                              rig.file("Résumé final (2).pdf")}));
        QVERIFY(QFile::remove(rig.file(QStringLiteral("gone.txt"))));
        const QByteArray before = readAll(rig.path);

        auto shelf = rig.open();
        QTRY_COMPARE(shelf->files(), (QList<QUrl>{folder, odd}));
        QVERIFY(shelf->files().first().toLocalFile().endsWith(QLatin1Char('/')));
        shelf->flush();
        QCOMPARE(readAll(rig.path), before);
    }

    // A store of far more entries than a shelf holds (another program's, or a damaged one)
    // gives the shelf's first entries only, looked up off the main thread.
    void aStoreOfManyEntriesGivesTheShelfsWorth()
    {
        Rig rig;
        const QUrl gone = rig.url(QStringLiteral("gone"));
        QJsonArray paths{gone.toLocalFile()};
        for (int i = 0; i < 100000; ++i)
            paths.append(QStringLiteral("/"));
        rig.write(QJsonDocument(paths).toJson(QJsonDocument::Compact));
        QVERIFY(QFileInfo(rig.path).size() < 1024 * 1024);
        auto shelf = rig.open();
        QCOMPARE(shelf->files().size(), FileShelf::limit);
        QCOMPARE(shelf->files().first(), gone);
        QTRY_COMPARE(shelf->files().size(), FileShelf::limit - 1);
        QCOMPARE(shelf->files().first(), QUrl::fromLocalFile(QStringLiteral("/")));
    }

    // Any JSON spelling of a path is read, escaped slashes and \u escapes alike.
    void escapedPathsAreRead()
    {
        Rig rig;
        const QUrl file = rig.make(QStringLiteral("é"));
        QByteArray json = "[\"" + rig.file(QStringLiteral("")).toUtf8().replace("/", "\\/")
                          + "\\u00e9\"]";
        rig.write(json);
        QCOMPARE(rig.open()->files(), QList<QUrl>{file});
    }

    // Taking one file off, pruning what is gone, and clearing: each writes what is left;
    // taking off a file that isn't there still tells and writes, a prune that finds nothing
    // gone does neither.
    void removePruneAndClear()
    {
        Rig rig;
        const QUrl a = rig.make(QStringLiteral("a"));
        const QUrl b = rig.make(QStringLiteral("b"));
        const QUrl c = rig.make(QStringLiteral("c"));
        auto shelf = rig.open();
        shelf->add({a, b, c});
        QSignalSpy changed(shelf.get(), &FileShelf::filesChanged);

        shelf->remove(b);
        shelf->flush();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.saved(), (QStringList{rig.file("a"), rig.file("c")}));

        QFile::remove(rig.path);
        shelf->remove(rig.url(QStringLiteral("never")));
        shelf->flush();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(rig.saved(), (QStringList{rig.file("a"), rig.file("c")}));

        QFile::remove(rig.path);
        shelf->prune();
        shelf->flush();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!QFileInfo::exists(rig.path));

        QFile::remove(rig.file(QStringLiteral("a")));
        QCOMPARE(FileShelf::existing(shelf->files()), QList<QUrl>{c});
        shelf->prune();
        shelf->flush();
        QCOMPARE(shelf->files(), QList<QUrl>{c});
        QCOMPARE(rig.saved(), QStringList{rig.file("c")});

        shelf->clear();
        shelf->flush();
        QVERIFY(shelf->files().isEmpty());
        QCOMPARE(readAll(rig.path), QByteArray("[]"));
    }

    // A file that is not an array of paths starts the shelf empty, and is set aside, never
    // written over, at the first change.
    void unreadableFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("[\"/tmp");
        QTest::newRow("an object") << QByteArray(R"({"a":"/tmp"})");
        QTest::newRow("a number among paths") << QByteArray(R"(["/tmp", 3])");
        QTest::newRow("a relative path") << QByteArray(R"(["tmp"])");
    }
    void unreadableFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        Rig rig;
        rig.write(content);
        auto shelf = rig.open();
        QVERIFY(shelf->files().isEmpty());
        shelf->flush();
        QCOMPARE(readAll(rig.path), content);
        shelf->add({rig.make(QStringLiteral("a"))});
        shelf->flush();
        QCOMPARE(rig.saved(), QStringList{rig.file("a")});
        const QStringList asides = rig.asides();
        QCOMPARE(asides.size(), 1);
        QCOMPARE(readAll(QFileInfo(rig.path).absolutePath() + '/' + asides.first()), content);
    }

    // "Show in File Manager" selects the file there, and opens its folder where no file
    // manager can; "Open" hands the file to its app. Anything but a local file goes nowhere.
    void openAndReveal()
    {
        Rig rig;
        const QUrl a = rig.make(QStringLiteral("a"));
        auto shelf = rig.open();
        shelf->reveal(a);
        QCOMPARE(rig.fileManager.revealed(), QList<QUrl>{a});
        QVERIFY(rig.opener.opened.isEmpty());

        rig.fileManager.reveals = false;
        shelf->reveal(a);
        QCOMPARE(rig.opener.opened,
                 QList<QUrl>{QUrl::fromLocalFile(QFileInfo(rig.file("a")).absolutePath())});

        shelf->open(a);
        shelf->open(QUrl(QStringLiteral("https://example.com/")));
        shelf->reveal(QUrl(QStringLiteral("https://example.com/")));
        QCOMPARE(rig.opener.opened.size(), 2);
        QCOMPARE(rig.opener.opened.last(), a);
        QCOMPARE(rig.fileManager.revealed().size(), 2);
    }
};

QTEST_GUILESS_MAIN(FileShelfTest)
#include "FileShelfTest.moc"
