/*
 * Checks how the displays' Spaces are joined to the screens, giving a map from screen id to
 * current Space, and how the Space ids of several displays merge into one set. The data-driven
 * tests put a row's values into a fake source, build Spaces on it and compare the result. A source
 * that gives no answer leads to an empty result, not to an error. The last test covers the signal
 * that passes on a change.
 */
#include "Pelorin/Core/Spaces.h"

#include "Support/FakeDisplaySpaces.h"

#include <QSignalSpy>
#include <QTest>

using SpaceDisplay = DisplaySpaces::Display;
using Screen = DisplaySpaces::Screen;
using Space = DisplaySpaces::Space;
using Current = Spaces::Current;
using Answer = std::optional<QList<SpaceDisplay>>;
using CurrentMap = QHash<quint32, Current>;

namespace {

const QString left = QStringLiteral("DP-1");
const QString right = QStringLiteral("HDMI-1");
// Screen 1 carries the left identifier and screen 2 the right one; the identifier is what links a
// screen to a display entry.
const QList<Screen> twoScreens = {{1, left}, {2, right}};

// Rows about the current Space can leave the list out. A current of std::nullopt makes a display
// that has no current Space.
SpaceDisplay display(const QString& identifier, std::optional<Space> current,
                     QList<quint64> spaces = {})
{
    return {identifier, current, spaces};
}

} // namespace

class SpacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void currentSpaceOfEachScreen_data();
    void currentSpaceOfEachScreen();
    void allSpacesOfAllDisplays_data();
    void allSpacesOfAllDisplays();
    void passesOnChanges();
};

void SpacesTest::currentSpaceOfEachScreen_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QList<Screen>>("screens");
    QTest::addColumn<CurrentMap>("current");

    QTest::newRow("only Main: every screen gets its Space")
        << Answer({display(QStringLiteral("Main"), Space{7, false})}) << twoScreens
        << CurrentMap{{1, {7, false}}, {2, {7, false}}};
    QTest::newRow("full screen on one display only")
        << Answer({display(left, Space{3, true}), display(right, Space{4, false})}) << twoScreens
        << CurrentMap{{1, {3, true}}, {2, {4, false}}};
    // Screen 1 is matched by its identifier and gets Space 3; screen 2 has no entry of its own and
    // takes Main's Space 9.
    QTest::newRow("a screen not named falls back to Main")
        << Answer(
               {display(left, Space{3, false}), display(QStringLiteral("Main"), Space{9, false})})
        << twoScreens << CurrentMap{{1, {3, false}}, {2, {9, false}}};
    QTest::newRow("a screen without an identifier falls back to Main")
        << Answer({display(QStringLiteral("Main"), Space{9, true})})
        << QList<Screen>{{5, QString()}} << CurrentMap{{5, {9, true}}};
    // Screen 2 must be absent from the map, not present with a default Space.
    QTest::newRow("neither named nor Main: no entry")
        << Answer({display(left, Space{3, false})}) << twoScreens << CurrentMap{{1, {3, false}}};
    // The display id is the map's key, so a screen without one can't be entered, even with Main to
    // fall back on.
    QTest::newRow("a screen without a display id is left out")
        << Answer({display(QStringLiteral("Main"), Space{7, false})})
        << QList<Screen>{{std::nullopt, left}, {2, right}} << CurrentMap{{2, {7, false}}};
    // An entry without a current Space counts as if it weren't there: screen 1 takes Main's Space
    // 9 although left is listed.
    QTest::newRow("a display without a current Space is skipped")
        << Answer({display(left, std::nullopt), display(QStringLiteral("Main"), Space{9, false})})
        << twoScreens << CurrentMap{{1, {9, false}}, {2, {9, false}}};
    QTest::newRow("a later entry of a display wins")
        << Answer({display(left, Space{3, false}), display(left, Space{5, true})})
        << QList<Screen>{{1, left}} << CurrentMap{{1, {5, true}}};
    // The optional itself is empty here, which is different from an answer that lists no displays.
    QTest::newRow("no answer") << Answer() << twoScreens << CurrentMap{};
    QTest::newRow("no screens") << Answer({display(QStringLiteral("Main"), Space{7, false})})
                                << QList<Screen>{} << CurrentMap{};
}

void SpacesTest::currentSpaceOfEachScreen()
{
    QFETCH(Answer, answer);
    QFETCH(QList<Screen>, screens);
    QFETCH(CurrentMap, current);
    FakeDisplaySpaces source;
    // The fake is filled before Spaces is built on it, so the result doesn't depend on when Spaces
    // reads its source.
    source.answer = answer;
    source.screenList = screens;
    QCOMPARE(Spaces(source).current(), current);
}

void SpacesTest::allSpacesOfAllDisplays_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QSet<quint64>>("all");
    // Space 3 is listed by both displays and counts once. The right display adds its list although
    // it has no current Space.
    QTest::newRow("two displays, shared ids once")
        << Answer({display(left, Space{1, false}, {1, 2, 3}), display(right, std::nullopt, {3, 4})})
        << QSet<quint64>{1, 2, 3, 4};
    // Space 1 is current but not in the display's list, and the set is made from the lists alone.
    QTest::newRow("a display without Spaces")
        << Answer({display(left, Space{1, false})}) << QSet<quint64>{};
    QTest::newRow("no answer") << Answer() << QSet<quint64>{};
}

void SpacesTest::allSpacesOfAllDisplays()
{
    QFETCH(Answer, answer);
    QFETCH(QSet<quint64>, all);
    FakeDisplaySpaces source;
    source.answer = answer;
    QCOMPARE(Spaces(source).all(), all);
}

void SpacesTest::passesOnChanges()
{
    FakeDisplaySpaces source;
    Spaces spaces(source);
    // The spy has to listen before the change is reported. The count is read without running an
    // event loop, so the signal must arrive during reportChange().
    QSignalSpy changed(&spaces, &Spaces::activeSpaceChanged);
    source.reportChange();
    QCOMPARE(changed.count(), 1);
}

QTEST_GUILESS_MAIN(SpacesTest)
#include "SpacesTest.moc"
