#include "Pelorin/Core/Widgets/PhotoFrame.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeAppDirectory.h"
#include "Support/FakeFolderPicker.h"
#include "Support/PictureFiles.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

#include <sys/stat.h>

namespace {

QString touch(const QDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    return file.fileName();
}

QString picture(const QDir& dir, const QString& name, const QColor& color = Qt::green)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

QStringList names(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths)
        found.append(QFileInfo(path).fileName());
    found.sort();
    return found;
}

// A frame over a temporary folder of pictures, with its background jobs either on the worker
// pool or held until the test runs them.
struct Rig {
    explicit Rig(bool held = false)
    {
        if (held)
            frame.background = [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void choose(const QString& path)
    {
        frame.chooseFolder();
        picker.answer(QUrl::fromLocalFile(path));
    }
    // Runs the oldest held job; its result arrives on the next turn of the event loop.
    void runJob()
    {
        QVERIFY(!jobs.empty());
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        job();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeFolderPicker picker;
    FakeAppDirectory files;
    std::deque<std::function<void()>> jobs;
    PhotoFrame frame{defaults, clock, picker, files};
};

} // namespace

class PhotoFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: before it, nothing in this process has looked for image readers.
    void onlyAFrameThatListsLoadsTheImageReaders()
    {
        const auto readersMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
        };
        Rig rig(true);
        rig.defaults.setString(PhotoFrame::folderKey, rig.dir.path());
        PhotoFrame frame{rig.defaults, rig.clock, rig.picker, rig.files};
        QVERIFY2(!readersMapped(), "a frame that shows nothing loaded the image readers");
        frame.setIsActive(true);
        QVERIFY(readersMapped());
    }

    void listsOnlyThePicturesOfTheFolderItself_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("kinds in any case")
            << QStringList{"photo.JPG", "scan.Tiff", "b.png", "c.jpeg", "d.gif", "e.webp", "f.tif"}
            << QStringList{"b.png", "c.jpeg", "d.gif", "e.webp", "f.tif", "photo.JPG", "scan.Tiff"};
        QTest::newRow("not pictures, hidden, no extension, in a subfolder")
            << QStringList{"notes.txt", "README", ".hidden.jpg", "sub/inner.jpg", "a.png"}
            << QStringList{"a.png"};
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
    }

    void listsOnlyThePicturesOfTheFolderItself()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        for (const QString& entry : entries) {
            if (entry.contains(u'/'))
                folder.mkpath(QFileInfo(entry).path());
            QVERIFY(!touch(folder, entry).isEmpty());
        }
        QCOMPARE(names(PhotoFrame::listing(dir.path())), listed);
        QCOMPARE(PhotoFrame::listing(dir.filePath("missing")), QStringList());
    }

    void keepsAShuffledFiveHundred()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        for (int i = 0; i < 700; ++i)
            QVERIFY(!touch(folder, QStringLiteral("p%1.jpg").arg(i)).isEmpty());
        const QStringList first = PhotoFrame::listing(dir.path());
        const QStringList second = PhotoFrame::listing(dir.path());
        QCOMPARE(first.size(), 500);
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), 500);
        QVERIFY(first != second);
    }

    void makesBoundedUprightThumbnails_data()
    {
        // "png", "rotated", "text", "cut", "claim", "fifo", "cmyk", "scans", "interlaced",
        // "sparse png", "sparse webp"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("expected"); // empty: none
        QTest::newRow("large picture") << "png" << QSize(4000, 3000) << 640 << QSize(640, 480);
        QTest::newRow("tall picture") << "png" << QSize(1000, 2000) << 640 << QSize(320, 640);
        QTest::newRow("small picture kept") << "png" << QSize(300, 200) << 640 << QSize(300, 200);
        QTest::newRow("sideways photograph") << "rotated" << QSize(1600, 800) << 640 << QSize(320, 640);
        QTest::newRow("text named .jpg") << "text" << QSize() << 640 << QSize();
        QTest::newRow("JPEG cut before its frame") << "cut" << QSize(400, 300) << 640 << QSize();
        // A few hundred bytes whose decoding would take gigabytes.
        QTest::newRow("progressive JPEG claiming 30000 px")
            << "claim" << QSize(30000, 30000) << 640 << QSize();
        QTest::newRow("progressive JPEG claiming 9000 px")
            << "claim" << QSize(9000, 100) << 640 << QSize();
        QTest::newRow("progressive JPEG claiming 8192 px")
            << "claim" << QSize(8192, 64) << 640 << QSize(640, 5);
        // Opening a FIFO would wait for a writer for ever.
        QTest::newRow("FIFO named .jpg") << "fifo" << QSize() << 640 << QSize();
        // Within the largest size, yet costly to decode: held whole as coefficients (512 MiB of
        // them in CMYK), passed over once a scan, or read whole when interlaced.
        QTest::newRow("CMYK progressive JPEG of 8192 px")
            << "cmyk" << QSize(8192, 8192) << 640 << QSize();
        QTest::newRow("progressive JPEG of 8192 px in 10000 scans")
            << "scans" << QSize(8192, 8192) << 640 << QSize();
        QTest::newRow("progressive JPEG of 1024 px in 8 scans")
            << "scans" << QSize(1024, 768) << 640 << QSize(640, 480);
        QTest::newRow("interlaced PNG of 5600 px")
            << "interlaced" << QSize(5600, 5600) << 640 << QSize();
        QTest::newRow("interlaced PNG of 600 px")
            << "interlaced" << QSize(600, 400) << 640 << QSize(600, 400);
        // A small picture followed by a gigabyte of nothing, sparse on disk.
        QTest::newRow("1 GB PNG") << "sparse png" << QSize(16, 16) << 640 << QSize();
        QTest::newRow("1 GB WebP") << "sparse webp" << QSize(16, 16) << 640 << QSize();
    }

    void makesBoundedUprightThumbnails()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, stored);
        QFETCH(int, side);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        // Stored with red left and blue right; the rotated one is upright red over blue.
        const bool drawn = kind == "png" || kind == "rotated" || kind == "cut";
        const QImage image = drawn
            ? PictureFiles::halves(stored.width(), stored.height(), Qt::red, Qt::blue, true)
            : QImage();
        if (kind == "png") {
            QVERIFY(image.save(path, "PNG"));
        } else if (kind == "rotated") {
            QVERIFY(PictureFiles::writeJpeg(path, image, 6));
        } else if (kind == "text") {
            QVERIFY(PictureFiles::writeBytes(path, "just some words\n"));
        } else if (kind == "claim") {
            const QByteArray jpeg = PictureFiles::claimingJpeg(stored.width(), stored.height());
            QVERIFY(jpeg.size() < 1024);
            QVERIFY(PictureFiles::writeBytes(path, jpeg));
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "cmyk" || kind == "scans") {
            const int scans = kind == "cmyk" ? 1 : stored.width() > 4096 ? 10000 : 8;
            QVERIFY(
                PictureFiles::writeBytes(path,
                                         PictureFiles::scannedJpeg(stored.width(), stored.height(),
                                                                   kind == "cmyk" ? 4 : 1, scans)));
        } else if (kind == "interlaced") {
            QVERIFY(PictureFiles::writeBytes(
                path, PictureFiles::interlacedPng(stored.width(), stored.height())));
        } else if (kind.startsWith("sparse")) {
            QVERIFY(PictureFiles::writeSparse(path, kind.endsWith("png") ? "png" : "webp",
                                              1024LL * 1024 * 1024));
        } else {
            QVERIFY(PictureFiles::writeJpeg(path, image));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(100)); // the tables, but no frame
        }

        const std::optional<QImage> thumbnail = PhotoFrame::thumbnail(path, side);
        if (expected.isEmpty()) {
            QVERIFY(!thumbnail);
            return;
        }
        QVERIFY(thumbnail);
        QCOMPARE(thumbnail->size(), expected);
        if (kind == "rotated") {
            const QColor top = thumbnail->pixelColor(expected.width() / 2, expected.height() / 4);
            const QColor bottom = thumbnail->pixelColor(expected.width() / 2, expected.height() * 3 / 4);
            QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
            QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
        }
    }

    void namesAPictureWithoutItsExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("heic") << "/p/IMG_0042.heic" << "IMG_0042";
        QTest::newRow("dots") << "/p/my.holiday.jpg" << "my.holiday";
    }

    void namesAPictureWithoutItsExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PhotoFrame::displayName(path), name);
    }

    // The frame over a real folder: a picture and its name, the unreadable file dropped when its
    // turn comes, the ten-minute change, and a stop that clears only the picture.
    void showsThePicturesOfTheChosenFolder()
    {
        Rig rig;
        const QDir folder(rig.dir.path());
        QVERIFY(!picture(folder, "one.png", Qt::red).isEmpty());
        QVERIFY(!picture(folder, "two.png", Qt::blue).isEmpty());
        QVERIFY(PictureFiles::writeBytes(folder.filePath("broken.jpg"), "not a picture"));
        rig.frame.setIsActive(true);
        QVERIFY(!rig.frame.image()); // no folder yet: nothing
        QCOMPARE(rig.frame.count(), 0);

        QSignalSpy images(&rig.frame, &PhotoFrame::imageChanged);
        rig.choose(rig.dir.path());
        QCOMPARE(rig.defaults.stringValue(PhotoFrame::folderKey).value_or(QString()), rig.dir.path());
        QTRY_VERIFY(rig.frame.image());
        QCOMPARE(rig.frame.folderName(), QFileInfo(rig.dir.path()).fileName());
        QVERIFY(rig.frame.count() == 2 || rig.frame.count() == 3);
        QStringList seen{*rig.frame.name()};
        // Around the list twice: the broken file is gone by then, and both pictures came.
        for (int i = 0; i < 4; ++i) {
            const int before = int(images.count());
            rig.clock.advance(PhotoFrame::interval);
            QTRY_VERIFY(images.count() > before);
            seen.append(*rig.frame.name());
        }
        QCOMPARE(rig.frame.count(), 2);
        QCOMPARE(names(rig.frame.files()), (QStringList{"one.png", "two.png"}));
        seen.removeDuplicates();
        seen.sort();
        QCOMPARE(seen, (QStringList{"one", "two"}));

        rig.frame.setIsActive(false);
        QVERIFY(!rig.frame.image());
        QVERIFY(rig.frame.name());
        QCOMPARE(rig.frame.count(), 2);
        rig.clock.advance(PhotoFrame::interval * 3);
        QCoreApplication::processEvents();
        QVERIFY(!rig.frame.image());
    }

    void readsTheStoredFolderAndListsItAgainOnStart()
    {
        Rig first;
        QVERIFY(!picture(QDir(first.dir.path()), "only.png").isEmpty());
        first.defaults.setString(PhotoFrame::folderKey, first.dir.path());
        PhotoFrame frame{first.defaults, first.clock, first.picker, first.files};
        QCOMPARE(frame.folder().value_or(QUrl()), QUrl::fromLocalFile(first.dir.path()));
        QVERIFY(frame.files().isEmpty()); // lists nothing until it starts
        frame.setIsActive(true);
        QTRY_VERIFY(frame.image());
        QCOMPARE(frame.name().value_or(QString()), QStringLiteral("only"));
        // One picture: the same one again at every tick.
        QSignalSpy images(&frame, &PhotoFrame::imageChanged);
        frame.showNext();
        QTRY_COMPARE(images.count(), 1);
        QCOMPARE(frame.name().value_or(QString()), QStringLiteral("only"));
        frame.reveal();
        QCOMPARE(first.files.revealed(), (QList<QUrl>{QUrl::fromLocalFile(frame.files().first())}));
    }

    // The picker opens at the folder shown, else Pictures, else home: never at a folder
    // that isn't there (the chooser would then fall back to the program's working folder).
    void pickerStartsAtAFolderThatIsThere()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", savedHome);
            qputenv("XDG_CONFIG_HOME", savedConfig);
        });
        const QUrl homeUrl = QUrl::fromLocalFile(home.path());
        const QUrl gone = QUrl::fromLocalFile(home.filePath(QStringLiteral("gone")));
        QCOMPARE(PhotoFrame::pickerStart(std::nullopt), homeUrl);
        QCOMPARE(PhotoFrame::pickerStart(gone), homeUrl);
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
        const QUrl pictures = QUrl::fromLocalFile(home.filePath(QStringLiteral("Pictures")));
        QCOMPARE(PhotoFrame::pickerStart(std::nullopt), pictures);
        QCOMPARE(PhotoFrame::pickerStart(gone), pictures);
        QCOMPARE(PhotoFrame::pickerStart(homeUrl), homeUrl);
    }

    void asksForAFolderAndKeepsItWhenCancelled()
    {
        Rig rig;
        rig.frame.chooseFolder();
        QCOMPARE(rig.picker.picks.size(), 1);
        const FolderPicker::Request request = rig.picker.picks.first().request;
        QCOMPARE(request.title, QStringLiteral("Pick a folder of pictures for the Photo Frame"));
        QCOMPARE(request.accept, QStringLiteral("Show These"));
        QVERIFY(request.start.isLocalFile());
        QSignalSpy folders(&rig.frame, &PhotoFrame::folderChanged);
        rig.picker.answer(std::nullopt);
        QCOMPARE(folders.count(), 0);
        QVERIFY(!rig.frame.folder());
        QVERIFY(!rig.defaults.contains(PhotoFrame::folderKey));

        rig.choose(rig.dir.path());
        QCOMPARE(folders.count(), 1);
        rig.frame.chooseFolder();
        QCOMPARE(rig.picker.picks.last().request.start, QUrl::fromLocalFile(rig.dir.path()));
        // The same folder again tells nobody, but is stored again.
        rig.defaults.remove(PhotoFrame::folderKey);
        rig.picker.answer(QUrl::fromLocalFile(rig.dir.path()));
        QCOMPARE(folders.count(), 1);
        QCOMPARE(rig.defaults.stringValue(PhotoFrame::folderKey).value_or(QString()), rig.dir.path());
    }

    // Only the latest request publishes: a stop drops what is under way, and asking for the next
    // picture while a new folder is listed keeps the previous list.
    void publishesOnlyTheLatestRequest()
    {
        Rig rig(true);
        const QDir folder(rig.dir.path());
        QVERIFY(!picture(folder, "a.png").isEmpty());
        QVERIFY(!picture(folder, "b.png").isEmpty());
        QTemporaryDir other;
        QVERIFY(!picture(QDir(other.path()), "c.png").isEmpty());

        rig.frame.reveal(); // no pictures: nothing
        QVERIFY(rig.files.revealed().isEmpty());
        rig.frame.setIsActive(true);
        rig.choose(rig.dir.path());
        rig.runJob(); // the listing
        QCOMPARE(rig.frame.count(), 2);
        rig.runJob(); // the first picture
        QVERIFY(rig.frame.image());
        const QString first = *rig.frame.name();

        // A new folder is being listed when the next picture is asked for.
        rig.choose(other.path());
        rig.frame.showNext();
        rig.runJob(); // the new listing: dropped
        QCOMPARE(rig.frame.count(), 2);
        rig.runJob(); // the next picture of the previous list
        QVERIFY(rig.frame.name() != first);
        QCOMPARE(names(rig.frame.files()), (QStringList{"a.png", "b.png"}));

        // Off while a picture is on its way: it never shows.
        rig.frame.showNext();
        rig.frame.setIsActive(false);
        rig.runJob();
        QVERIFY(!rig.frame.image());
        QVERIFY(rig.jobs.empty());

        // On again: the folder now chosen is listed anew.
        rig.frame.setIsActive(true);
        rig.runJob();
        QCOMPARE(names(rig.frame.files()), QStringList{"c.png"});
        rig.runJob();
        QCOMPARE(rig.frame.name().value_or(QString()), QStringLiteral("c"));
    }

    void aDeletedPictureLeavesWhenItsTurnComes()
    {
        Rig rig(true);
        const QDir folder(rig.dir.path());
        QVERIFY(!picture(folder, "a.png").isEmpty());
        QVERIFY(!picture(folder, "b.png").isEmpty());
        rig.frame.setIsActive(true);
        rig.choose(rig.dir.path());
        rig.runJob();
        rig.runJob();
        const QString shown = rig.frame.files().at(rig.frame.index());
        QVERIFY(QFile::remove(shown));
        rig.frame.showNext();
        rig.runJob();
        QCOMPARE(rig.frame.count(), 2);
        rig.frame.showNext(); // back to the deleted one: dropped, the other one shown
        rig.runJob();
        QCOMPARE(rig.frame.count(), 1);
        rig.runJob();
        QVERIFY(rig.frame.image());
        QVERIFY(rig.frame.files().first() != shown);

        // The last one gone too: nothing left to show.
        QVERIFY(QFile::remove(rig.frame.files().first()));
        rig.frame.showNext();
        rig.runJob();
        QCOMPARE(rig.frame.count(), 0);
        QVERIFY(!rig.frame.image());
        QVERIFY(!rig.frame.name());
    }
};

QTEST_GUILESS_MAIN(PhotoFrameTest)
#include "PhotoFrameTest.moc"
