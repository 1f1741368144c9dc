/*
 * Hands cover files to NetworkCoverArt as local URLs and checks which come back as pictures and
 * which as null images. A test case asks for a doubtful cover and straight after it for a plain
 * blue one from the same object, so a first request that blocked the work would show as a missing
 * second answer. Callbacks store into optionals: an empty one means no answer yet, a null image
 * inside means refused.
 */
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"

#include "Support/PictureFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

class NetworkCoverArtTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Files a player names as its cover: only a regular one of a bounded size is read, and
    // nothing else holds up the covers that follow.
    void readsOnlyBoundedRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << "picture" << true;
        QTest::newRow("FIFO without a writer") << "fifo" << false;
        QTest::newRow("endless device") << "zero" << false;
        QTest::newRow("file over the bound") << "large" << false;
        QTest::newRow("folder") << "folder" << false;
    }

    void readsOnlyBoundedRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("cover.png"));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        if (kind == "picture") {
            QVERIFY(red.save(path, "PNG"));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading normally blocks until someone opens it for writing, which
            // nobody does here.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "zero") {
            // Its reported size is 0 although reading it never ends, so a check of the size alone
            // would let it through.
            path = QStringLiteral("/dev/zero");
        } else if (kind == "large") {
            QVERIFY(red.save(path, "PNG"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            // Growing the file leaves the valid PNG at its start intact, so its 9437184 bytes are
            // the only ground for refusing it.
            QVERIFY(file.resize(9 * 1024 * 1024));
        } else {
            path = dir.path();
        }
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString next = dir.filePath(QStringLiteral("next.png"));
        QVERIFY(blue.save(next, "PNG"));

        NetworkCoverArt art;
        std::optional<QImage> first;
        std::optional<QImage> second;
        art.picture(QUrl::fromLocalFile(path), 20, this, [&first](QImage image) { first = image; });
        art.picture(QUrl::fromLocalFile(next), 20, this,
                    [&second](QImage image) { second = image; });
        QTRY_VERIFY(first && second);
        QCOMPARE(!first->isNull(), shown);
        // A cover of 40 × 40 asked for at 20 comes back as 20 × 20.
        if (shown)
            QCOMPARE(first->size(), QSize(20, 20));
        // The colour shows that the second callback got its own cover and not the red one.
        QCOMPARE(second->pixelColor(10, 10), QColor(Qt::blue));
    }

    // Covers within the largest size that would still take hundreds of megabytes or a minute of
    // CPU to decode are refused, and the covers after them come.
    void refusesCostlyCovers_data()
    {
        QTest::addColumn<QByteArray>("cover");
        QTest::addColumn<bool>("shown");
        // A progressive decoder keeps the coefficients of the whole picture: 8192 × 8192 pixels ×
        // 4 components × 2 bytes is up to 512 MiB.
        QTest::newRow("CMYK progressive JPEG of 8192 px")
            << PictureFiles::scannedJpeg(8192, 8192, 4, 1) << false;
        // Here the time is the cost: a decoder goes through the scans one after another, 10000 of
        // them over 67 million pixels.
        QTest::newRow("progressive JPEG of 8192 px in 10000 scans")
            << PictureFiles::scannedJpeg(8192, 8192, 1, 10000) << false;
        // The passes of an interlaced PNG are spread over the whole picture, so it cannot be
        // decoded row by row: 5600 × 5600 pixels at 4 bytes are about 125 MB.
        QTest::newRow("interlaced PNG of 5600 px")
            << PictureFiles::interlacedPng(5600, 5600) << false;
        // The counterpart: being progressive, or having several scans, is no reason to refuse a
        // small picture.
        QTest::newRow("progressive JPEG of 600 px in 8 scans")
            << PictureFiles::scannedJpeg(600, 600, 1, 8) << true;
    }

    void refusesCostlyCovers()
    {
        QFETCH(QByteArray, cover);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.jpg"));
        QVERIFY(PictureFiles::writeBytes(path, cover));
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString next = dir.filePath(QStringLiteral("next.png"));
        QVERIFY(blue.save(next, "PNG"));

        NetworkCoverArt art;
        std::optional<QImage> first;
        std::optional<QImage> second;
        art.picture(QUrl::fromLocalFile(path), 20, this, [&first](QImage image) { first = image; });
        art.picture(QUrl::fromLocalFile(next), 20, this,
                    [&second](QImage image) { second = image; });
        // Far longer than the default of 5 seconds, as decoding may be slow.
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 60000);
        QCOMPARE(!first->isNull(), shown);
        // The same bytes decoded directly must get the same verdict, so a refusal comes from the
        // picture itself and not from how its file was read.
        QCOMPARE(NetworkCoverArt::decode(cover, 20).isNull(), !shown);
        QCOMPARE(second->pixelColor(10, 10), QColor(Qt::blue));
    }
};

QTEST_GUILESS_MAIN(NetworkCoverArtTest)
#include "NetworkCoverArtTest.moc"
