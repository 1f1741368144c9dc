#include "Pelorin/MenuBarLabel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeSystemSounds.h"
#include "Support/SteppedClock.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Whether any pixel of `image` from column `x` on is drawn.
bool drawnRightOf(const QImage& image, int x)
{
    for (int column = x; column < image.width(); ++column)
        for (int row = 0; row < image.height(); ++row)
            if (qAlpha(image.pixel(column, row)) > 0)
                return true;
    return false;
}

// The label over a mode engine and a pomodoro timer of their own.
struct Rig {
    struct Parts {
        ModeEngine& engine;
        SteppedClock& clock;
        PomodoroTimer& timer;
        MenuBarLabel& label;
    };
    Parts parts() { return {engine, clock, timer, label}; }

    Defaults defaults{QString()};
    ModeStore store{true};
    SteppedClock clock;
    ModeEngine engine{store, defaults, clock};
    FakeSystemSounds sounds;
    PomodoroTimer timer{defaults, clock, sounds};
    MenuBarLabel label{engine, timer};
};

} // namespace

class MenuBarLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With the timer, the icon stays a square of the tray's size: a ring holds what is left of
    // the phase, drawn in full from the top clockwise, faint for the rest.
    void image_data()
    {
        QTest::addColumn<std::optional<double>>("remaining");
        QTest::addColumn<int>("height");
        QTest::newRow("symbol only") << std::optional<double>() << 22;
        QTest::newRow("half left, 22 px") << std::optional<double>(0.5) << 22;
        QTest::newRow("half left, 16 px") << std::optional<double>(0.5) << 16;
        QTest::newRow("half left, 64 px") << std::optional<double>(0.5) << 64;
    }

    void image()
    {
        QFETCH(std::optional<double>, remaining);
        QFETCH(int, height);
        const QImage image =
            MenuBarLabel::image(QStringLiteral("pencil"), remaining, Qt::black, height);
        QCOMPARE(image.size(), QSize(height, height));
        QVERIFY(drawnRightOf(image, 0));
        if (!remaining)
            return;
        // The ring's middle on the right (within the half left) and on the left (the half gone).
        const int edge = std::max(1, height / 20);
        const int right = qAlpha(image.pixel(height - 1 - edge, height / 2));
        const int left = qAlpha(image.pixel(edge, height / 2));
        QVERIFY2(right > 200, qPrintable(QString::number(right)));
        QVERIFY2(left > 30 && left < 120, qPrintable(QString::number(left)));
    }

    // The timer's full time is in the tool tip and the menu's line, under the mode's name.
    void timerLine()
    {
        Rig rig;
        auto [engine, clock, timer, label] = rig.parts();
        QVERIFY(label.timerLine().isEmpty());
        QVERIFY(!label.remaining());

        timer.start();
        clock.advance(1);
        QCOMPARE(label.timerLine(), QStringLiteral("Pomodoro: Work, 24:59 left"));
        QCOMPARE(label.toolTip(),
                 engine.current().name + QStringLiteral("\nPomodoro: Work, 24:59 left"));
        QVERIFY(qAbs(*label.remaining() - 1499.0 / 1500) < 1e-6);
        clock.advance(749);
        timer.pause();
        QCOMPARE(label.timerLine(), QStringLiteral("Pomodoro: Work paused, 12:30 left"));
        QVERIFY(qAbs(*label.remaining() - 0.5) < 1e-6);
        timer.reset();
        QCOMPARE(label.toolTip(), engine.current().name);
    }

    // The icon and tool tip follow the current mode.
    void followsTheMode()
    {
        Rig rig;
        auto [engine, clock, timer, label] = rig.parts();
        QVERIFY(engine.modes().size() > 1);
        QCOMPARE(label.toolTip(), engine.current().name);
        QVERIFY(!label.text());
        QVERIFY(!label.icon().isNull());

        QSignalSpy changed(&label, &MenuBarLabel::changed);
        const Mode other = engine.modes().at(engine.modes().at(0).id == engine.current().id ? 1 : 0);
        engine.requestSwitch(other);
        clock.advance(600); // any entry delay
        QCOMPARE(engine.current().id, other.id);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(label.toolTip(), other.name);
    }

    // What a tray draws is the picture at the size it shows, drawn for that size (a slot wider
    // than tall centres it), at every size a host may ask for and on a doubled screen.
    void theIconIsThePictureAtTheSizeShown()
    {
        Rig rig;
        auto [engine, clock, timer, label] = rig.parts();
        timer.start();
        clock.advance(300);
        const QIcon icon = label.icon();
        const std::optional<double> left = label.remaining();
        QVERIFY(left);
        const QColor color = engine.current().tint.color();
        // Where the tray doesn't say at which size it draws, the ring moves by the pixels of the
        // largest size.
        const int steps = MenuBarLabel::ringSteps(64);
        const auto picture = [&](int side) {
            return MenuBarLabel::image(engine.current().symbol,
                                       double(std::lround(*left * steps)) / steps, color, side);
        };
        QCOMPARE(icon.availableSizes().size(), 6);
        for (const QSize& size : icon.availableSizes())
            QCOMPARE(icon.pixmap(size).toImage(), picture(size.height()));

        QImage slot(QSize(30, 22), QImage::Format_ARGB32_Premultiplied);
        slot.fill(Qt::transparent);
        {
            QPainter painter(&slot);
            icon.paint(&painter, slot.rect(), Qt::AlignCenter);
        }
        QCOMPARE(slot.copy(4, 0, 22, 22), picture(22));

        QImage doubled(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
        doubled.setDevicePixelRatio(2);
        doubled.fill(Qt::transparent);
        {
            QPainter painter(&doubled);
            icon.paint(&painter, QRect(0, 0, 22, 22), Qt::AlignCenter);
        }
        QImage sharp = picture(44);
        sharp.setDevicePixelRatio(2);
        QCOMPARE(doubled, sharp);
    }

    // The text changes every second while the timer runs; the picture only when its ring moves
    // by a pixel of its arc at the size the tray draws it, and with the mode. The same look is
    // the same picture at that size.
    void theLookChangesOnlyWhenThePictureDoes_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("drawn");
        QTest::newRow("size not told: the largest") << 0 << 64;
        QTest::newRow("22 px") << 22 << 22;
        QTest::newRow("32 px") << 32 << 32;
    }
    void theLookChangesOnlyWhenThePictureDoes()
    {
        QFETCH(int, side);
        QFETCH(int, drawn);
        Rig rig;
        auto [engine, clock, timer, label] = rig.parts();
        label.setIconSide(side);
        const QString resting = label.look();
        timer.start();
        QVERIFY(label.text());
        QVERIFY(label.look() != resting);

        QSignalSpy changed(&label, &MenuBarLabel::changed);
        QSet<QString> looks{label.look()};
        QString last = label.look();
        QImage lastPicture = label.icon().pixmap(drawn).toImage();
        constexpr int seconds = 180;
        for (int second = 0; second < seconds; ++second) {
            clock.advance(1);
            const QString look = label.look();
            const QImage picture = label.icon().pixmap(drawn).toImage();
            QCOMPARE(look == last, picture == lastPicture);
            looks.insert(look);
            last = look;
            lastPicture = picture;
        }
        QVERIFY2(changed.count() >= seconds - 1, qPrintable(QString::number(changed.count())));
        // Three minutes of the phase are this many pixels of the ring's arc at that size.
        const double pixels =
            MenuBarLabel::ringSteps(drawn) * seconds / timer.length(timer.phase());
        QVERIFY2(
            looks.size() >= int(pixels) && looks.size() <= int(pixels) + 2,
            qPrintable(QStringLiteral("%1 looks for %2 pixels").arg(looks.size()).arg(pixels)));

        // Drawn at another size, the ring moves by that size's pixels: the picture changes.
        changed.clear();
        label.setIconSide(drawn == 16 ? 48 : 16);
        QCOMPARE(changed.count(), 1);
        QVERIFY(label.look() != last);

        timer.pause();
        const QString paused = label.look();
        const Mode other =
            engine.modes().at(engine.modes().at(0).id == engine.current().id ? 1 : 0);
        engine.requestSwitch(other);
        clock.advance(600);
        QVERIFY(label.look() != paused);
    }

    // With the timer's seconds shown nowhere, the label still follows the ring: it tells of each
    // move as it happens, and of nothing else. The screens blanked, it waits for nothing.
    void theRingMovesWhileTheSecondsRest_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // A 25-minute phase moves the ring a pixel every 8 1/3 seconds at 64 pixels, every 24
        // at 22.
        QTest::newRow("size not told: the largest") << 0 << 14 << 15;
        QTest::newRow("22 px") << 22 << 4 << 5;
        // A tray that gives the icon a side of thousands of pixels: a degree every 4 1/6.
        QTest::newRow("5000 px") << 5000 << 28 << 29;
    }
    void theRingMovesWhileTheSecondsRest()
    {
        QFETCH(int, side);
        QFETCH(int, fewest);
        QFETCH(int, most);
        Rig rig;
        auto [engine, clock, timer, label] = rig.parts();
        label.setIconSide(side);
        timer.start();
        timer.setSecondsShown(false);
        QSignalSpy changed(&label, &MenuBarLabel::changed);
        QString last = label.look();
        int moves = 0;
        for (int tenth = 0; tenth < 1200; ++tenth) {
            clock.advance(0.1);
            if (label.look() != last) {
                ++moves;
                last = label.look();
            }
            QCOMPARE(changed.count(), moves);
        }
        QVERIFY2(moves >= fewest && moves <= most, qPrintable(QString::number(moves)));
        QCOMPARE(clock.scheduledCount(), 2);

        timer.setResting(true);
        QCOMPARE(clock.scheduledCount(), 1);
        const int told = int(changed.count());
        clock.advance(60);
        QCOMPARE(changed.count(), told);
    }
};

QTEST_MAIN(MenuBarLabelTest)
#include "MenuBarLabelTest.moc"
