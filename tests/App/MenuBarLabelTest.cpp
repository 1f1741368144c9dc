#include "Pelorin/MenuBarLabel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeSystemSounds.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Whether any pixel of `image` right of column `x` is drawn.
bool drawnRightOf(const QImage& image, int x)
{
    for (int column = x; column < image.width(); ++column)
        for (int row = 0; row < image.height(); ++row)
            if (qAlpha(image.pixel(column, row)) > 0)
                return true;
    return false;
}

} // namespace

class MenuBarLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void image_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("showsText");
        QTest::newRow("symbol only") << std::optional<QString>() << 22 << false;
        QTest::newRow("empty text: symbol only") << std::optional<QString>(QString()) << 22 << false;
        QTest::newRow("timer text") << std::optional<QString>(QStringLiteral("24:59")) << 22 << true;
        QTest::newRow("timer text, large") << std::optional<QString>(QStringLiteral("1:05:00")) << 64 << true;
    }

    void image()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, height);
        QFETCH(bool, showsText);
        const QImage image = MenuBarLabel::image(QStringLiteral("pencil"), text, Qt::black, height);
        QCOMPARE(image.height(), height);
        QVERIFY(drawnRightOf(image, 0));
        if (!showsText) {
            QCOMPARE(image.width(), height);
            return;
        }
        // The symbol, the gap, then the text, which is drawn.
        QVERIFY(image.width() > height * 2);
        QVERIFY(drawnRightOf(image, height + 1));
    }

    // The icon and tool tip follow the current mode.
    void followsTheMode()
    {
        Defaults defaults{QString()};
        ModeStore store{true};
        SteppedClock clock;
        ModeEngine engine(store, defaults, clock);
        FakeSystemSounds sounds;
        PomodoroTimer timer(defaults, clock, sounds);
        MenuBarLabel label(engine, timer);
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
};

QTEST_MAIN(MenuBarLabelTest)
#include "MenuBarLabelTest.moc"
