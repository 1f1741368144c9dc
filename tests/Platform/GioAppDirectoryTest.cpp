#include "Pelorin/Platform/Linux/GioAppDirectory.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=";
        write(m_share + "/applications/themed.desktop", entry + "Themed\nIcon=pelorin-test-app\n");
        write(m_share + "/applications/pictured.desktop",
              entry + "Pictured\nIcon=" + QFile::encodeName(m_share) + "/pictures/own.svg\n");
        m_index = std::make_unique<DesktopEntryIndex>();
        QSignalSpy ready(m_index.get(), &DesktopEntryIndex::changed);
        QVERIFY(ready.wait(10000));
        m_directory = std::make_unique<GioAppDirectory>(*m_index);
    }

    void svgIconsDraw_data()
    {
        QTest::addColumn<QString>("app");
        QTest::newRow("from the icon theme") << "themed";
        QTest::newRow("the entry's own picture") << "pictured";
    }
    void svgIconsDraw()
    {
        QFETCH(QString, app);
        const std::optional<QUrl> location = m_directory->url(app);
        QVERIFY(location);
        const QImage image = m_directory->icon(*location).pixmap(QSize(32, 32)).toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(16, 16), QColor(Qt::red));
    }

private:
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
    GioAppDirectoryTest test(share);
    return QTest::qExec(&test, argc, argv);
}
#include "GioAppDirectoryTest.moc"
