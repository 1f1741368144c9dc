#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/UI/Widgets/Everyday/ShelfFace.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeUrlOpener.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the shelf card and its details say of the shelf, which files the card shows, and when the
// card marks itself as a drop target.
class ShelfFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("more");
        QTest::newRow("empty") << 0 << "Drop files here to keep them for later" << "Drop files" << "";
        QTest::newRow("one") << 1 << "1 on the shelf. Drag one out, or click for all" << "1 file" << "";
        QTest::newRow("four") << 4 << "4 on the shelf. Drag one out, or click for all" << "4 files"
                              << "";
        QTest::newRow("five") << 5 << "5 on the shelf. Drag one out, or click for all" << "5 files"
                              << "+1";
        QTest::newRow("twelve") << 12 << "12 on the shelf. Drag one out, or click for all"
                                << "12 files" << "+8";
        QTest::newRow("thirty") << 30 << "30 on the shelf. Drag one out, or click for all"
                                << "30 files" << "+26";
    }
    void texts()
    {
        QFETCH(int, count);
        QTEST(ShelfFace::helpText(count), "help");
        QTEST(ShelfFace::titleText(count), "title");
        QTEST(ShelfFace::moreText(count), "more");
    }

    // The card counts and names only the files still there, newest first; the details list the
    // shelf as it is until it is pruned. A file's name, name without extension and folder.
    void cardShowsWhatIsThere()
    {
        QTemporaryDir dir;
        FakeAppDirectory fileManager;
        FakeUrlOpener opener;
        FileShelf shelf(fileManager, opener, dir.filePath(QStringLiteral("Shelf.json")));
        QDir().mkpath(dir.filePath(QStringLiteral("Reports/2024")));
        const QString report = dir.filePath(QStringLiteral("Reports/Q1 report.final.pdf"));
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        for (const QString& path : {report, notes}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ShelfFace face;
        face.setShelf(&shelf);
        QCOMPARE(face.subtitle(), QStringLiteral("Drag out later"));
        QSignalSpy changed(&face, &ShelfFace::changed);
        shelf.add({QUrl::fromLocalFile(report), QUrl::fromLocalFile(notes),
                   QUrl::fromLocalFile(dir.filePath(QStringLiteral("Reports/2024")) + '/')});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(face.count(), 3);
        QCOMPARE(face.subtitle(), QStringLiteral("Q1 report.final.pdf"));
        const QVariantMap first = face.files().first().toMap();
        QCOMPARE(first.value("baseName").toString(), QStringLiteral("Q1 report.final"));
        QCOMPARE(first.value("folder").toString(), QStringLiteral("Reports"));
        const QVariantMap folder = face.files().last().toMap();
        QCOMPARE(folder.value("name").toString(), QStringLiteral("2024"));
        QCOMPARE(folder.value("folder").toString(), QStringLiteral("Reports"));

        QVERIFY(QFile::remove(report));
        face.refresh();
        QCOMPARE(face.count(), 2);
        QCOMPARE(face.subtitle(), QStringLiteral("notes.txt"));
        QCOMPARE(face.rows().size(), 3);
        face.prune();
        QCOMPARE(face.rows().size(), 2);
        QCOMPARE(ShelfFace::uriList(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))),
                 QStringLiteral("file:///tmp/a%20b.txt\r\n"));
    }

    // The drop state: a drag from elsewhere marks the card until it leaves or drops; a drag of
    // the card's own file never does, and what it drops changes nothing.
    void dropState()
    {
        QTemporaryDir dir;
        FakeAppDirectory fileManager;
        FakeUrlOpener opener;
        FileShelf shelf(fileManager, opener, dir.filePath(QStringLiteral("Shelf.json")));
        const QString path = dir.filePath(QStringLiteral("a"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        ShelfFace face;
        face.setShelf(&shelf);

        face.dragEntered();
        QVERIFY(face.targeted());
        face.dragLeft();
        QVERIFY(!face.targeted());
        face.dragEntered();
        QVERIFY(face.drop({QUrl::fromLocalFile(path), QUrl(QStringLiteral("https://example.com"))}));
        QVERIFY(!face.targeted());
        QCOMPARE(shelf.files(), QList<QUrl>{QUrl::fromLocalFile(path)});

        QSignalSpy changed(&shelf, &FileShelf::filesChanged);
        face.dragStarted();
        face.dragEntered();
        QVERIFY(!face.targeted());
        QVERIFY(face.drop({QUrl::fromLocalFile(path)}));
        QCOMPARE(changed.count(), 0);
        face.dragEntered(); // the next drag from elsewhere marks it again
        QVERIFY(face.targeted());
    }
};

QTEST_MAIN(ShelfFaceTest)
#include "ShelfFaceTest.moc"
