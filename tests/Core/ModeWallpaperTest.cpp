#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeScreenSource.h"
#include "Support/SteppedClock.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.tint = tint;
    return mode;
}

const Mode writing = makeMode(QStringLiteral("writing"), Tint::blue);
const Mode reading = makeMode(QStringLiteral("reading"), Tint::blue);
const Mode mail = makeMode(QStringLiteral("mail"), Tint::coral);

const QString pictures = QStringLiteral(PELORIN_SOURCE_DIR "/Pelorin/wallpapers");

// A picture window that writes down what it is asked to show.
struct Shown {
    QRectF frame;
    QStringList pictures; // each picture shown, "~" before those faded to
    bool closed = false;
};

class FakeWindow final : public ModeWallpaper::Window {
public:
    explicit FakeWindow(std::shared_ptr<Shown> shown) : m_shown(std::move(shown)) {}
    ~FakeWindow() override { m_shown->closed = true; }
    void setPicture(const QString& picture, bool fade) override
    {
        m_shown->pictures.append((fade ? QStringLiteral("~") : QString())
                                 + QFileInfo(picture).fileName());
    }

private:
    std::shared_ptr<Shown> m_shown;
};

const ScreenInfo left{1u, QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 760)};
const ScreenInfo right{2u, QRectF(1280, 0, 1920, 1080), QRectF(1280, 0, 1920, 1080)};

struct Rig {
    explicit Rig(const QString& folder = pictures)
    {
        screens.setScreens({left, right});
        wallpaper = std::make_unique<ModeWallpaper>(defaults, screens, clock, folder);
        wallpaper->makeWindow = [this](const ScreenInfo& screen, const QString& picture) {
            auto shown = std::make_shared<Shown>();
            shown->frame = screen.frame;
            shown->pictures.append(QFileInfo(picture).fileName());
            made.append(shown);
            return std::make_unique<FakeWindow>(shown);
        };
    }
    // The windows made since the last call.
    QList<std::shared_ptr<Shown>> takeMade() { return std::exchange(made, {}); }

    SteppedClock clock;
    Defaults defaults{QString()};
    FakeScreenSource screens;
    std::unique_ptr<ModeWallpaper> wallpaper;
    QList<std::shared_ptr<Shown>> made;
};

} // namespace

class ModeWallpaperTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every tint has its picture, and it reads as one.
    void everyTintHasAPicture()
    {
        Rig rig;
        for (Tint tint : Tint::allCases()) {
            const QString path = rig.wallpaper->picture(tint);
            QCOMPARE(QFileInfo(path).fileName(), tint.rawValue() + QStringLiteral(".jpg"));
            const QImage image(path);
            QCOMPARE(image.size(), QSize(2560, 1600));
            QVERIFY2(QFileInfo(path).size() < 150 * 1024, qPrintable(path));
        }
    }

    void offShowsNothing()
    {
        Rig rig;
        QVERIFY(!rig.wallpaper->isOn());
        rig.wallpaper->apply(mail);
        QVERIFY(rig.made.isEmpty());
        QCOMPARE(rig.wallpaper->tint(), std::nullopt);
    }

    // Turned on: one window per display, made at once without a picture, which then fades in.
    // The setting is kept.
    void turningOnFadesThePictureIn()
    {
        Rig rig;
        QSignalSpy spy(rig.wallpaper.get(), &ModeWallpaper::isOnChanged);
        rig.wallpaper->set(true, writing);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(rig.defaults.boolValue(QStringLiteral("modeWallpapers")), true);
        const auto made = rig.takeMade();
        QCOMPARE(made.size(), 2);
        QCOMPARE(made[0]->frame, left.frame);
        QCOMPARE(made[1]->frame, right.frame);
        for (const auto& window : made)
            QCOMPARE(window->pictures, (QStringList{"", "~blue.jpg"}));
        QCOMPARE(rig.wallpaper->tint(), std::optional<Tint>(Tint::blue));

        // A new run reads the setting.
        ModeWallpaper again(rig.defaults, rig.screens, rig.clock, pictures);
        QVERIFY(again.isOn());
    }

    // Same colour: nothing happens; another colour: every window cross-fades, none is made anew.
    void modeChangeCrossFadesOnlyForAnotherColour()
    {
        Rig rig;
        rig.wallpaper->set(true, writing);
        const auto windows = rig.takeMade();
        rig.wallpaper->apply(reading);
        QCOMPARE(windows[0]->pictures.size(), 2);
        rig.wallpaper->apply(mail);
        QVERIFY(rig.made.isEmpty());
        for (const auto& window : windows) {
            QCOMPARE(window->pictures.last(), QStringLiteral("~coral.jpg"));
            QVERIFY(!window->closed);
        }
    }

    // Turned off: the picture fades out and the windows close 0.9 s later; on again meanwhile,
    // new windows fade in while the old ones still close on time.
    void turningOffFadesOutThenCloses()
    {
        Rig rig;
        rig.wallpaper->set(true, writing);
        const auto old = rig.takeMade();
        rig.wallpaper->set(false, writing);
        QCOMPARE(rig.defaults.boolValue(QStringLiteral("modeWallpapers")), false);
        QCOMPARE(old[0]->pictures.last(), QStringLiteral("~"));
        QCOMPARE(rig.wallpaper->windowCount(), 0);
        QCOMPARE(rig.wallpaper->tint(), std::nullopt);
        rig.clock.advance(0.5);
        QVERIFY(!old[0]->closed);

        rig.wallpaper->set(true, mail);
        const auto fresh = rig.takeMade();
        QCOMPARE(fresh.size(), 2);
        rig.clock.advance(0.4);
        QVERIFY(old[0]->closed && old[1]->closed);
        QVERIFY(!fresh[0]->closed);
        QCOMPARE(fresh[0]->pictures, (QStringList{"", "~coral.jpg"}));
    }

    // Displays changed while showing: every window is made again, showing the picture at once.
    // While off, nothing changes.
    void displayChangeRebuildsWithoutFade()
    {
        Rig rig;
        rig.screens.setScreens({left});
        QVERIFY(rig.made.isEmpty());
        rig.wallpaper->set(true, mail);
        const auto before = rig.takeMade();
        QCOMPARE(before.size(), 1);
        rig.screens.setScreens({left, right});
        QVERIFY(before[0]->closed);
        const auto after = rig.takeMade();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[1]->pictures, QStringList{"coral.jpg"});
    }

    // A missing or unreadable picture is no picture: nothing shows, and the next mode tries again.
    void missingPictureShowsNothing()
    {
        QTemporaryDir folder;
        QFile bad(folder.filePath("coral.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        QFile::copy(pictures + "/blue.jpg", folder.filePath("blue.jpg"));
        Rig rig(folder.path());
        rig.wallpaper->set(true, mail);
        QVERIFY(rig.made.isEmpty());
        QCOMPARE(rig.wallpaper->tint(), std::nullopt);
        rig.wallpaper->apply(writing);
        QCOMPARE(rig.takeMade().size(), 2);
        QCOMPARE(rig.wallpaper->picture(Tint::green), QString());
    }
};

QTEST_GUILESS_MAIN(ModeWallpaperTest)
#include "ModeWallpaperTest.moc"
