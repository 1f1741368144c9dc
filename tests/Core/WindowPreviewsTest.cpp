/*
 * Checks how WindowPreviews goes from an app id to a list of small window pictures: it asks for
 * the open windows, filters and sorts them, captures the ones it keeps at a computed size and
 * answers through a callback. Fakes stand in for capture, running apps and time, so answers come
 * at once unless a test holds them, and seconds pass only when a test advances the clock. Setting
 * and permission are read when the object is built, so a test that needs another starting state
 * changes the fake first and then calls make().
 */
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeRunningApps.h"
#include "Support/FakeWindowCapture.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Window = WindowCapture::Window;

namespace {

const QString app = QStringLiteral("org.gnome.TextEditor");

// The defaults describe a window that candidates() keeps if it is large enough: titled, on screen,
// on layer 0 and owned by app. A case overrides only what it is about. Pid 40 and the origin (10,
// 20) are fixed, and previewsCarryAPictureAtHalfSize expects them back.
Window window(quint32 id, double width, double height, QString title = QStringLiteral("Notes"),
              bool onScreen = true, QString bundleID = app, int layer = 0)
{
    return {id, 40, bundleID, title, QRectF(10, 20, width, height), onScreen, layer};
}

// Keeps the order of the list, so comparing ids checks the sorting as well as the filter.
QList<quint32> ids(const QList<Window>& windows)
{
    QList<quint32> result;
    for (const Window& w : windows)
        result.append(w.id);
    return result;
}

struct Rig {
    Rig()
    {
        // Has to come before make(): a missing setting counts as off, and the object would start
        // switched off.
        defaults.setBool(QStringLiteral("windowPreviews"), true);
        make();
    }
    // Also serves to restart on the same fakes, as a new launch would find them. The old object is
    // destroyed only after the new one is built.
    void make() { previews = std::make_unique<WindowPreviews>(capture, apps, defaults, clock); }
    // Returns nullopt if the callback was not called, which keeps "no answer" apart from an answer
    // with an empty list. The callback writes to a local, so use this only while the fake answers
    // at once; a test that holds the windows calls previews() itself.
    std::optional<QList<WindowPreviews::Preview>> ask(const QString& bundleID = app)
    {
        std::optional<QList<WindowPreviews::Preview>> result;
        previews->previews(bundleID,
                           [&result](QList<WindowPreviews::Preview> list) { result = list; });
        return result;
    }

    Defaults defaults{QString{}};
    FakeWindowCapture capture;
    FakeRunningApps apps;
    SteppedClock clock;
    // Declared last so that it is destroyed first, before the fakes it was built with.
    std::unique_ptr<WindowPreviews> previews;
};

} // namespace

class WindowPreviewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captureSize_data();
    void captureSize();
    void candidates_data();
    void candidates();
    void previewsCarryAPictureAtHalfSize();
    void nothingIsCapturedWhileOffOrNotAllowed_data();
    void nothingIsCapturedWhileOffOrNotAllowed();
    void aFailedCaptureLeavesOnlyThatWindowOut();
    void requestsFinishIndependently();
    void switchingWritesTheSettingEveryTime();
    void permissionIsCheckedEvery3Seconds();
    void aFixedPermissionIsNotAskedAgain();
    void raisingFallsBackToTheApp();
};

// The longer side becomes 440 pixels and the other follows the ratio, with fractions dropped and
// never less than 1.
void WindowPreviewsTest::captureSize_data()
{
    QTest::addColumn<QSizeF>("frame");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("wide") << QSizeF(880, 550) << QSize(440, 275);
    // 440 / 81 is about 5.43, and 61 times that is 331.4, so 331.
    QTest::newRow("small windows are scaled up") << QSizeF(81, 61) << QSize(440, 331);
    QTest::newRow("square") << QSizeF(300, 300) << QSize(440, 440);
    // 299 * 440 / 300 is 438.5; rounding to nearest would give 439.
    QTest::newRow("awkward ratio rounds down") << QSizeF(300, 299) << QSize(440, 438);
    QTest::newRow("tall: capped by the height") << QSizeF(600, 1200) << QSize(220, 440);
    // The width works out at 81 * 440 / 100000, about 0.36, which would drop to 0 and leave no
    // picture, so it is held at 1.
    QTest::newRow("very tall and narrow") << QSizeF(81, 100000) << QSize(1, 440);
    QTest::newRow("a sliver") << QSizeF(1000, 0.5) << QSize(440, 1);
}

void WindowPreviewsTest::captureSize()
{
    QFETCH(QSizeF, frame);
    QFETCH(QSize, pixels);
    QCOMPARE(WindowPreviews::captureSize(frame), pixels);
}

void WindowPreviewsTest::candidates_data()
{
    QTest::addColumn<QList<Window>>("windows");
    QTest::addColumn<QList<quint32>>("kept");

    // Both limits are exclusive: a window must be wider than 80 and taller than 60. Windows 1 and
    // 2 each meet one limit exactly and pass the other easily, so either limit alone is enough to
    // drop a window.
    QTest::newRow("exactly 80 wide or 60 tall is too small")
        << QList<Window>{window(1, 80, 500), window(2, 500, 60), window(3, 80.5, 60.5)}
        << QList<quint32>{3};
    // Window 2 belongs to the right app but sits on layer 1. Window 4 has no title either and
    // stays, because on screen a title is not needed.
    QTest::newRow("other apps, panels and windows of no app are left out")
        << QList<Window>{window(1, 500, 500, {}, true, QStringLiteral("firefox-esr")),
                         window(2, 500, 500, {}, true, app, 1),
                         window(3, 500, 500, {}, true, QString()), window(4, 500, 500)}
        << QList<quint32>{4};
    // Window 2 is the largest and still goes, so the filter doesn't depend on size. The others
    // come back by area, 250000 before 160000.
    QTest::newRow("off screen: kept only with a title")
        << QList<Window>{window(1, 500, 500, QStringLiteral("Draft"), false),
                         window(2, 600, 600, {}, false), window(3, 400, 400, {}, true)}
        << QList<quint32>{1, 3};
    // Windows 1, 3 and 4 all have an area of 40000 and compete for the last two places. The
    // earlier ones in the list win, so the sort must be stable; window 6 with 22500 is out in any
    // case.
    QTest::newRow("six windows: the four largest, equal areas in list order")
        << QList<Window>{window(1, 200, 200), window(2, 300, 300), window(3, 400, 100),
                         window(4, 100, 400), window(5, 500, 500), window(6, 150, 150)}
        << QList<quint32>{5, 2, 1, 3};
}

void WindowPreviewsTest::candidates()
{
    QFETCH(QList<Window>, windows);
    QFETCH(QList<quint32>, kept);
    QCOMPARE(ids(WindowPreviews::candidates(windows, app)), kept);
    // An empty id matches nothing, not even the window with an empty owner in the second case.
    QVERIFY(WindowPreviews::candidates(windows, QString()).isEmpty());
}

void WindowPreviewsTest::previewsCarryAPictureAtHalfSize()
{
    Rig rig;
    // Window 7 has the larger area, 484000 against 300000, so it is the first preview and window 8
    // the last capture.
    rig.capture.windowList =
        QList<Window>{window(7, 880, 550, QStringLiteral("Report")), window(8, 500, 600)};
    const auto result = rig.ask();
    QVERIFY(result);
    QCOMPARE(result->size(), 2);
    const WindowPreviews::Preview& first = result->first();
    QCOMPARE(first.id, 7u);
    QCOMPARE(first.pid, 40);
    QCOMPARE(first.bundleID, app);
    QCOMPARE(first.title, QStringLiteral("Report"));
    QCOMPARE(first.frame, QRectF(10, 20, 880, 550));
    QCOMPARE(first.image.size(), QSize(440, 275));
    // Half of 440 by 275, with 137.5 rounded down.
    QCOMPARE(first.size, QSize(220, 137));
    QCOMPARE(rig.capture.captures.size(), 2);
    // The height is the longer side here: 500 * 440 / 600 is 366.7, so 366.
    QCOMPARE(rig.capture.captures.last().size, QSize(366, 440));
}

void WindowPreviewsTest::nothingIsCapturedWhileOffOrNotAllowed_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("listed");
    QTest::newRow("off") << false << true << true;
    QTest::newRow("not allowed") << true << false << true;
    // The only case that gets as far as asking for the windows; the request then yields no list at
    // all.
    QTest::newRow("windows can't be had") << true << true << false;
}

void WindowPreviewsTest::nothingIsCapturedWhileOffOrNotAllowed()
{
    QFETCH(bool, on);
    QFETCH(bool, allowed);
    QFETCH(bool, listed);
    Rig rig;
    rig.capture.allowed = allowed;
    // The permission was already read in Rig's constructor, and a change would otherwise go unseen
    // until the next timed check.
    rig.make();
    rig.previews->set(on);
    if (listed)
        rig.capture.windowList = QList<Window>{window(1, 500, 500)};
    else
        rig.capture.windowList.reset();
    // The caller still gets an answer, an empty list. A callback that was never called would leave
    // nullopt and fail here.
    QCOMPARE(rig.ask(), QList<WindowPreviews::Preview>{});
    // The setting and the permission are checked before the windows are asked for, so in the first
    // two cases the fake hears nothing.
    QCOMPARE(rig.capture.windowRequests, on && allowed ? 1 : 0);
    QVERIFY(rig.capture.captures.isEmpty());
}

void WindowPreviewsTest::aFailedCaptureLeavesOnlyThatWindowOut()
{
    Rig rig;
    rig.capture.windowList =
        QList<Window>{window(1, 300, 300), window(2, 400, 400), window(3, 200, 200)};
    // Window 2 is the largest and so the first in line; its failure must not stop the two after
    // it. All three captures are still tried.
    rig.capture.failing = {2};
    const auto result = rig.ask();
    QVERIFY(result);
    QList<quint32> got;
    for (const auto& preview : *result)
        got.append(preview.id);
    QCOMPARE(got, (QList<quint32>{1, 3}));
    QCOMPARE(rig.capture.captures.size(), 3);
}

void WindowPreviewsTest::requestsFinishIndependently()
{
    Rig rig;
    rig.capture.holdWindows = true;
    rig.capture.windowList = QList<Window>{window(1, 300, 300)};
    // The sums tell the callbacks apart: the second adds 10 plus an empty list, giving 10, and the
    // held first one then adds its single preview, giving 11.
    int answers = 0;
    rig.previews->previews(app, [&answers](auto list) { answers += int(list.size()); });
    // Switched off while the first is under way: it still finishes; a new one gets nothing.
    rig.previews->set(false);
    rig.previews->previews(app, [&answers](auto list) { answers += 10 + int(list.size()); });
    QCOMPARE(answers, 10);
    rig.capture.answerWindows();
    QCOMPARE(answers, 11);

    // Gone before the answer: nothing is called.
    rig.previews->set(true);
    rig.previews->previews(app, [&answers](auto) { answers = -1; });
    rig.previews.reset();
    rig.capture.answerWindows();
    QCOMPARE(answers, 11);
}

void WindowPreviewsTest::switchingWritesTheSettingEveryTime()
{
    Rig rig;
    QVERIFY(rig.previews->isOn());
    QSignalSpy changed(rig.previews.get(), &WindowPreviews::isOnChanged);
    // With the stored value gone, setting the same state again must write it back, though nothing
    // changed and no signal is sent.
    rig.defaults.remove(QStringLiteral("windowPreviews"));
    rig.previews->set(true);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rig.defaults.boolValue(QStringLiteral("windowPreviews")), true);
    rig.previews->set(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.defaults.boolValue(QStringLiteral("windowPreviews")), false);

    // Without a stored value a new object starts switched off.
    rig.defaults.remove(QStringLiteral("windowPreviews"));
    rig.make();
    QVERIFY(!rig.previews->isOn());
}

void WindowPreviewsTest::permissionIsCheckedEvery3Seconds()
{
    Rig rig;
    rig.capture.allowed = false;
    rig.make();
    QVERIFY(!rig.previews->isAllowed());
    QSignalSpy changed(rig.previews.get(), &WindowPreviews::isAllowedChanged);

    rig.capture.allowed = true;
    rig.clock.advance(2.9);
    QVERIFY(!rig.previews->isAllowed());
    rig.clock.advance(0.1);
    QVERIFY(rig.previews->isAllowed());
    // Three more checks find the same permission, and only a change is signalled.
    rig.clock.advance(9);
    QCOMPARE(changed.count(), 1);

    rig.capture.allowed = false;
    rig.capture.grantsOnRequest = false;
    // The withdrawal is noticed by the timed check and is the second signal. The refused request
    // after it changes nothing.
    rig.clock.advance(3);
    rig.previews->requestAccess();
    QCOMPARE(rig.capture.accessRequests, 1);
    QVERIFY(!rig.previews->isAllowed());
    rig.capture.grantsOnRequest = true;
    // A granted request counts at once, without waiting for the clock, and makes the third signal.
    rig.previews->requestAccess();
    QVERIFY(rig.previews->isAllowed());
    QCOMPARE(changed.count(), 3);
}

// Where the permission can't change it is read once and nothing wakes up to ask again.
void WindowPreviewsTest::aFixedPermissionIsNotAskedAgain()
{
    Rig rig;
    rig.capture.accessCanChange = false;
    rig.make();
    // Counts for the whole clock, so the object that make() replaced must have left nothing
    // scheduled either.
    QCOMPARE(rig.clock.scheduledCount(), 0);
    QVERIFY(rig.previews->isAllowed());
    QCOMPARE(rig.ask()->size(), 0);
    QCOMPARE(rig.capture.windowRequests, 1);
}

void WindowPreviewsTest::raisingFallsBackToTheApp()
{
    Rig rig;
    // Two entries share pid 40, yet the fallback below is expected to activate only once.
    rig.apps.setApps({makeRunningApp(40, app), makeRunningApp(40, QStringLiteral("chromium"))});
    // Only window 1 can still be raised; for any other id the fake has no window, which leads to
    // the fallback.
    rig.capture.existing = {1};
    WindowPreviews::Preview preview{1, 40, app, {}, {}, {}, {}};

    rig.previews->raise(preview);
    QCOMPARE(rig.capture.raised, QList<quint32>{1});
    QVERIFY(rig.apps.requests().isEmpty());

    preview.id = 2; // gone since its picture was taken
    rig.previews->raise(preview);
    QCOMPARE(rig.apps.requests(),
             (QList<FakeRunningApps::Request>{{QStringLiteral("activate"), 40}}));

    rig.apps.clearRequests();
    // With neither the window nor the app left, raising does nothing.
    rig.apps.setApps({});
    rig.previews->raise(preview);
    QVERIFY(rig.apps.requests().isEmpty());
}

QTEST_GUILESS_MAIN(WindowPreviewsTest)
#include "WindowPreviewsTest.moc"
