#include "Pelorin/Platform/Linux/GioAppDirectory.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A red square, drawn only by the SVG support.
const QByteArray redSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                             "<rect width='16' height='16' fill='#ff0000'/></svg>";

void write(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class GioAppDirectoryTest : public QObject {
    Q_OBJECT

public:
    explicit GioAppDirectoryTest(const QString& share) : m_share(share) {}

private Q_SLOTS:
    // Entries whose icon is an SVG in the icon theme, or an SVG file of their own.
    void initTestCase()
    {
        write(m_share + "/icons/hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        write(m_share + "/icons/hicolor/scalable/apps/pelorin-test-app.svg", redSquare);
        write(m_share + "/pictures/own.svg", redSquare);
        // An icon only the fallback theme has, and one outside any theme.
        write(m_share + "/icons/Fallback/index.theme",
              "[Icon Theme]\nName=Fallback\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        write(m_share + "/icons/Fallback/scalable/apps/pelorin-fallback-app.svg", redSquare);
        write(m_share + "/pixmaps/pelorin-unthemed-app.svg", redSquare);
        const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=";
        write(m_share + "/applications/themed.desktop", entry + "Themed\nIcon=pelorin-test-app\n");
        write(m_share + "/applications/pictured.desktop",
              entry + "Pictured\nIcon=" + QFile::encodeName(m_share) + "/pictures/own.svg\n");
        // Pictures no icon should cost the dock anything for: a file far past any icon's size
        // (sparse, 1 GB), one that is no picture, one that never ends (a FIFO without a writer),
        // and a progressive JPEG claiming 8192 px with a thousand scans.
        {
            QFile huge(m_share + "/pictures/huge.png");
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(1LL << 30));
        }
        write(m_share + "/pictures/noise.png", QByteArray(4096, '\x5a'));
        QVERIFY(::mkfifo(QFile::encodeName(m_share + "/pictures/endless.png").constData(), 0600)
                == 0);
        QByteArray scans("\xFF\xD8\xFF\xC2\x00\x0B\x08\x20\x00\x20\x00\x01\x01\x11\x00", 15);
        for (int i = 0; i < 1000; ++i)
            scans += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x12\x34", 12);
        scans += QByteArray("\xFF\xD9", 2);
        write(m_share + "/pictures/scans.jpg", scans);
        write(m_share + "/applications/bare.desktop", entry + "Bare\n");
        write(m_share + "/pictures/blue.svg", QByteArray(redSquare).replace("#ff0000", "#0000ff"));
        write(m_share + "/pictures/changing.svg", redSquare);
        write(m_share + "/applications/changing.desktop",
              entry + "Changing\nIcon=" + QFile::encodeName(m_share) + "/pictures/changing.svg\n");
        write(m_share + "/applications/fallback.desktop",
              entry + "Fallback\nIcon=pelorin-fallback-app\n");
        write(m_share + "/applications/unthemed.desktop",
              entry + "Unthemed\nIcon=pelorin-unthemed-app\n");
        for (const char* name : {"huge.png", "noise.png", "endless.png", "scans.jpg"}) {
            write(m_share + "/applications/hostile-" + QByteArray(name).replace('.', '-')
                      + ".desktop",
                  entry + "Hostile\nIcon=" + QFile::encodeName(m_share) + "/pictures/" + name
                      + "\n");
        }
        m_index = std::make_unique<DesktopEntryIndex>();
        QSignalSpy ready(m_index.get(), &DesktopEntryIndex::changed);
        QVERIFY(ready.wait(10000));
        m_directory = std::make_unique<GioAppDirectory>(*m_index);
        // The generic icon, shown for an app without one of its own, is read once for all.
        QSignalSpy read(m_directory.get(), &AppDirectory::iconsChanged);
        const std::optional<QUrl> bare = m_directory->url("bare");
        QVERIFY(bare);
        QVERIFY(m_directory->icon(*bare).isNull());
        QVERIFY(read.wait(15000));
    }

    void svgIconsDraw_data()
    {
        QTest::addColumn<QString>("app");
        QTest::newRow("from the icon theme") << "themed";
        QTest::newRow("the entry's own picture") << "pictured";
        QTest::newRow("from the fallback theme") << "fallback";
        QTest::newRow("outside any theme") << "unthemed";
    }
    // An icon is read off the main thread: asked for the first time it is not there yet, and
    // it comes with `iconsChanged`.
    void svgIconsDraw()
    {
        QFETCH(QString, app);
        QIcon icon;
        readIcon(app, icon);
        if (QTest::currentTestFailed())
            return;
        const QImage image = icon.pixmap(QSize(32, 32)).toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::red));
    }

    // A picture past the bounds is no icon (the generic one, which this theme lacks), and the
    // main thread never waits for it.
    void hostileIconsAreNoIcons_data()
    {
        QTest::addColumn<QString>("app");
        QTest::newRow("1 GB file") << "hostile-huge-png";
        QTest::newRow("not a picture") << "hostile-noise-png";
        QTest::newRow("FIFO without a writer") << "hostile-endless-png";
        QTest::newRow("a thousand scans at 8192 px") << "hostile-scans-jpg";
    }
    void hostileIconsAreNoIcons()
    {
        QFETCH(QString, app);
        QIcon icon;
        readIcon(app, icon);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(icon.isNull());
    }

    // A change among the entries reads again only the icons of the entries that changed: an
    // icon read before is there at once, and an entry given another picture shows it.
    void iconsOutliveOtherEntriesChanges()
    {
        const std::optional<QUrl> themed = m_directory->url("themed");
        QVERIFY(themed);
        if (m_directory->icon(*themed).isNull()) {
            QSignalSpy read(m_directory.get(), &AppDirectory::iconsChanged);
            QVERIFY(read.wait(15000));
        }
        QVERIFY(!m_directory->icon(*themed).isNull());
        QIcon before;
        readIcon("changing", before);
        QCOMPARE(before.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::red));

        QSignalSpy changed(m_index.get(), &DesktopEntryIndex::changed);
        write(m_share + "/applications/arrival.desktop",
              "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=Arrival\n");
        write(m_share + "/applications/changing.desktop",
              "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=Changing\nIcon="
                  + QFile::encodeName(m_share) + "/pictures/blue.svg\n");
        QVERIFY(changed.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_directory->url("arrival").has_value(), 10000);
        QVERIFY(!m_directory->icon(*themed).isNull());
        QIcon after;
        readIcon("changing", after);
        QCOMPARE(after.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::blue));
    }

private:
    // The icon of `app`: not there when first asked for, read by the time `iconsChanged` comes.
    void readIcon(const QString& app, QIcon& icon)
    {
        const std::optional<QUrl> location = m_directory->url(app);
        QVERIFY(location);
        QSignalSpy read(m_directory.get(), &AppDirectory::iconsChanged);
        QVERIFY(m_directory->icon(*location).isNull());
        QVERIFY(read.wait(15000));
        icon = m_directory->icon(*location);
    }

    QString m_share;
    std::unique_ptr<DesktopEntryIndex> m_index;
    std::unique_ptr<GioAppDirectory> m_directory;
};

int main(int argc, char** argv)
{
    // GIO and the icon loader read the data folders once, on first use: set them before anything.
    QTemporaryDir data;
    const QString share = data.path() + "/share";
    qputenv("XDG_DATA_DIRS", QFile::encodeName(share));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + "/home"));
    QGuiApplication app(argc, argv);
    // The offscreen platform knows no icon theme: look where a desktop's platform theme looks.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeSearchPaths({share + "/icons"});
        QIcon::setThemeName("hicolor");
    }
    QIcon::setFallbackThemeName("Fallback");
    QIcon::setFallbackSearchPaths({share + "/pixmaps"});
    GioAppDirectoryTest test(share);
    return QTest::qExec(&test, argc, argv);
}
#include "GioAppDirectoryTest.moc"
