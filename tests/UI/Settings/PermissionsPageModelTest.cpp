// The permissions page's rows: what each shows for what the desktop allows, the browser row's
// title, and the page following the real owners on test doubles.

#include "Pelorin/UI/Settings/PermissionsPageModel.h"

#include "Pelorin/AppController.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/UI/Kit/AlertWindow.h"

#include "Support/FakePlatform.h"
#include "Support/TempHome.h"

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Defaults.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Exercises the page model at two levels. The table-driven tests pass hand-built facts or browser
// names straight to its static functions and compare the rows or title that come back. The later
// tests launch a real AppController on a FakePlatform, attach the page or open the settings
// window, then drive the fakes and wait for the change to arrive. Both levels read rows through
// trailing(), so one list of strings describes a page. The import below links the statically built
// QML plugin into the test, which the window test needs to load its panes.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

using Access = CalendarFeed::Access;
using Facts = PermissionsPageModel::Facts;
using Row = PermissionsPageModel::Row;

namespace {

// What a row offers at its trailing end: "Allowed", its button's title, or its refusal.
QString trailing(const Row& row)
{
    // The order of the checks matters: an allowed row is reported as such before its button is
    // looked at, and the refusal text is used only when there is no button. A denied calendar row,
    // for example, has neither permission nor button, so it gives "Not Allowed".
    if (row.allowed)
        return QStringLiteral("Allowed");
    return row.button.isEmpty() ? row.refused : row.button;
}

// Turns a page into one list, so that a single comparison checks the order and count of the rows
// as well as their texts.
QStringList trailing(const QList<Row>& rows)
{
    QStringList shown;
    for (const Row& row : rows)
        shown.append(trailing(row));
    return shown;
}

// The items under `item` named `name`, in drawing order.
QList<QQuickItem*> named(QQuickItem* item, const QString& name)
{
    // Searches depth first and adds an item before its descendants, which lets callers index the
    // result by place on the page. A null item gives an empty list, and a match is still searched
    // for further matches below it.
    QList<QQuickItem*> found;
    if (!item)
        return found;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        found += named(child, name);
    return found;
}

// This text comes from trailing() itself. The next two must equal the model's own strings exactly,
// including the single ellipsis character in "Allow…".
const QString allowed = QStringLiteral("Allowed");
const QString allow = QStringLiteral("Allow…");
const QString refused = QStringLiteral("Not Allowed");

} // namespace

class PermissionsPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so settings written by one do
    // not reach the next. If the temporary home is not valid the test stops here.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }

    // Qt Test finds the table for a test by the "_data" suffix, so both names of a pair must
    // change together.
    void rowsFollowTheFacts_data();
    void rowsFollowTheFacts();
    void rowsKeepTheirPlaceAndLook();
    void browserTitle_data();
    void browserTitle();
    void followsTheOwners();
    void windowPicturesNotNowChangesNothing();
    void pagesShowInTheSettingsWindow();

private:
    std::unique_ptr<TempHome> m_home;
};

void PermissionsPageModelTest::rowsFollowTheFacts_data()
{
    QTest::addColumn<Facts>("facts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<PermissionsPageModel::Action>>("actions");
    using A = PermissionsPageModel::Action;

    // Filled by position. The second and fourth values say whether the grant for window titles and
    // window pictures can change; false for both is the X11 case, where those rows have nothing to
    // take back. The other rows of the table copy this one and alter single fields.
    Facts x11{true, false, true, false, true, Access::granted, Access::granted};
    QTest::newRow("everything allowed on X11")
        << x11 << QStringList{allowed, allowed, allowed, allowed, allowed}
        << QList<A>{A::none, A::none, A::none, A::none, A::none};

    // The notifications row differs from the other four: it goes straight to a refusal with no
    // action, since it has no button to offer.
    Facts nothing{false, true, false, true, false, Access::notAsked, Access::notAsked};
    QTest::newRow("nothing yet") << nothing << QStringList{allow, allow, refused, allow, allow}
                                 << QList<A>{A::showWindowTitlesSetup, A::allowWindowPictures,
                                             A::none, A::requestCalendarAccess,
                                             A::requestRemindersAccess};

    // A denied calendar or task list is never asked again: only what the user can do about it.
    Facts denied = x11;
    denied.calendar = Access::denied;
    denied.reminders = Access::denied;
    // With the two accesses above, this turns rows 2, 3 and 4 into refusals, while the window rows
    // 0 and 1 stay allowed.
    denied.watchesNotifications = false;
    QTest::newRow("calendar service gone, bus refuses monitoring")
        << denied << QStringList{allowed, allowed, refused, refused, refused}
        << QList<A>{A::none, A::none, A::none, A::none, A::none};

    // Each feed learns for itself: one that hasn't asked yet keeps its button.
    Facts remindersOnly = x11;
    remindersOnly.calendar = Access::notAsked;
    QTest::newRow("reminders answered, calendar not asked")
        << remindersOnly << QStringList{allowed, allowed, allowed, allow, allowed}
        << QList<A>{A::none, A::none, A::none, A::requestCalendarAccess, A::none};
    Facts calendarOnly = x11;
    calendarOnly.reminders = Access::denied;
    QTest::newRow("calendar answered, reminders refused")
        << calendarOnly << QStringList{allowed, allowed, allowed, allowed, refused}
        << QList<A>{A::none, A::none, A::none, A::none, A::none};
}

void PermissionsPageModelTest::rowsFollowTheFacts()
{
    QFETCH(Facts, facts);
    QFETCH(QStringList, shown);
    QFETCH(QList<PermissionsPageModel::Action>, actions);

    const QList<Row> rows = PermissionsPageModel::rows(facts);
    QCOMPARE(trailing(rows), shown);
    QList<PermissionsPageModel::Action> taken;
    for (const Row& row : rows) {
        taken.append(row.action);
        // Every row says how it is granted on Linux; a button or a refusal, never both.
        QVERIFY(!row.status.isEmpty());
        QVERIFY(row.button.isEmpty() || row.refused.isEmpty());
        // Holds in both directions: a button without an action would do nothing when pressed, and
        // an action without a button could not be reached.
        QCOMPARE(row.button.isEmpty(), row.action == PermissionsPageModel::Action::none);
    }
    QCOMPARE(taken, actions);
}

void PermissionsPageModelTest::rowsKeepTheirPlaceAndLook()
{
    // Rows that can't be refused on X11 say so instead of offering a button.
    const QList<Row> fixed = PermissionsPageModel::rows(
        {true, false, true, false, true, Access::granted, Access::granted});
    QVERIFY(fixed.at(0).status.contains(QLatin1String("X11")));
    QVERIFY(fixed.at(1).status.contains(QLatin1String("X11")));
    // Where the desktop could take it back, the row says where.
    const QList<Row> changeable = PermissionsPageModel::rows(
        {true, true, true, true, true, Access::granted, Access::granted});
    // Only the two "can change" values differ from the rows above, so the changed wording is due
    // to them and not to the grant itself.
    QVERIFY(!changeable.at(0).status.contains(QLatin1String("X11")));
    QVERIFY(changeable.at(0).status.contains(QLatin1String("settings")));

    QStringList titles;
    QList<bool> dividers;
    for (const Row& row : fixed) {
        titles.append(row.title);
        dividers.append(row.divider);
        QCOMPARE(row.tint.alphaF(), 1.0);
    }
    QCOMPARE(titles,
             (QStringList{QStringLiteral("Window Titles"), QStringLiteral("Window Pictures"),
                          QStringLiteral("Notifications"), QStringLiteral("Calendars"),
                          QStringLiteral("Reminders")}));
    // A divider belongs under each row except the last, so moving or adding a row must move the
    // false value with it.
    QCOMPARE(dividers, (QList<bool>{true, true, true, true, false}));
    QCOMPARE(fixed.at(4).symbol, QStringLiteral("checklist"));
    // Without the calendar service both of its rows name the package that brings it.
    Facts gone{true, false, true, false, true, Access::denied, Access::denied};
    // Skips the first three rows, leaving Calendars and Reminders.
    for (const Row& row : PermissionsPageModel::rows(gone).mid(3))
        QVERIFY2(row.status.contains(QLatin1String("evolution-data-server")),
                 qPrintable(row.title));
    QCOMPARE(fixed.at(4).tint, QColor::fromRgbF(0.1f, 0.5f, 1.0f));
}

void PermissionsPageModelTest::browserTitle_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("names");
    QTest::addColumn<QString>("title");
    // Makes a known name; std::nullopt in the lists below is a connection whose browser has not
    // been identified.
    const auto name = [](const char* text) { return std::optional(QString::fromUtf8(text)); };

    QTest::newRow("none connected")
        << QList<std::optional<QString>>{} << QStringLiteral("Browser extension");
    QTest::newRow("unidentified") << QList<std::optional<QString>>{std::nullopt}
                                  << QStringLiteral("Browser");
    QTest::newRow("nameless") << QList<std::optional<QString>>{name("")}
                              << QStringLiteral("Browser");
    QTest::newRow("two in connection order")
        << QList<std::optional<QString>>{name("Chromium"), name("Brave")}
        << QStringLiteral("Chromium, Brave");
    // The result keeps one part per connection, in order: the unidentified one in the middle
    // becomes "Browser" and the second Chromium stays.
    QTest::newRow("the same browser twice is not merged")
        << QList<std::optional<QString>>{name("Chromium"), std::nullopt, name("Chromium")}
        << QStringLiteral("Chromium, Browser, Chromium");
}

void PermissionsPageModelTest::browserTitle()
{
    QFETCH(QList<std::optional<QString>>, names);
    QFETCH(QString, title);
    QCOMPARE(PermissionsPageModel::browserTitle(names), title);
}

void PermissionsPageModelTest::followsTheOwners()
{
    // Declared before the controller, which is built on its services, so that it is destroyed
    // after it. The page comes later still and goes first.
    FakePlatform platform;
    platform.appWindows.setTrustCanChange(false);
    platform.windowCapture.accessCanChange = false;
    // Builds a chain of processes by pid and parent: 200, the bridge, is a child of 100, Chromium,
    // which is a child of 10. The browser connection at the end of the test relies on it.
    platform.processInfo.add(10, 1, QStringLiteral("/usr/bin/openbox"));
    platform.processInfo.add(100, 10, QStringLiteral("/usr/lib/chromium/chromium"));
    platform.processInfo.add(200, 100, QStringLiteral("/opt/pelorin/bin/pelorin-bridge"));
    RunningApps::App chromium;
    chromium.pid = 100;
    chromium.bundleID = QStringLiteral("chromium");
    chromium.localizedName = QStringLiteral("Chromium");
    platform.runningApps.setApps({chromium});
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});

    PermissionsPageModel page;
    QSignalSpy changed(&page, &PermissionsPageModel::changed);
    page.setController(&controller);
    // Works the rows out anew on each call, so the waiting comparisons below see fresh facts each
    // time they retry.
    const auto shown = [&] { return trailing(PermissionsPageModel::rows(page.facts())); };
    QCOMPARE(page.rowList().size(), 5);

    // Notifications show as allowed once a read of the bus worked, and go back when one fails.
    QTRY_COMPARE(shown(), (QStringList{allowed, allowed, allowed, allow, allow}));
    // Emptied before each step, so that the signals counted afterwards belong to that step alone.
    changed.clear();
    platform.notifications.setFailing(true);
    QTRY_COMPARE(shown().at(2), refused);
    QVERIFY(!changed.isEmpty());

    // With no calendar service answering, asking can only end in "not allowed".
    changed.clear();
    // The argument is a row's index: 3 is Calendars, which still offers its button here because it
    // has not been asked.
    page.act(3);
    // Answers waiting requests with "no service" until none is left, so access has settled before
    // it is read.
    while (platform.calendarEvents.answer(std::nullopt)) {
    }
    QCOMPARE(controller.widgets().calendar().access(), Access::denied);
    QCOMPARE(shown().at(3), refused);
    // However many requests were answered, the page must announce the outcome once.
    QCOMPARE(changed.size(), 1);
    page.act(3); // no step on a row without a button
    // Beyond the last index, 4, so it must be ignored.
    page.act(7);
    QCOMPARE(controller.widgets().calendar().access(), Access::denied);

    // The task lists are asked on their own, and a service that answers grants them.
    changed.clear();
    page.act(4);
    // A true result also proves that the press on row 4 started a read.
    QVERIFY(platform.taskLists.answerRead());
    QCOMPARE(controller.widgets().reminders().access(), Access::granted);
    QCOMPARE(shown().at(4), allowed);
    QCOMPARE(changed.size(), 1);

    // The browser row follows the connections that said hello.
    QCOMPARE(page.browserTitle(), QStringLiteral("Browser extension"));
    QVERIFY(!page.browserConnected());
    // The peer's pid is 200, the bridge process set up above, and its hello then names the
    // browser's pid, 100.
    const auto host = platform.bridgeListener.connectPeer(LocalConnection::Peer{200, 1000});
    QVERIFY(host);
    // The newline ends the message. It sits in a separate ordinary literal because a raw string
    // would keep the backslash and the letter.
    host->receive(R"({"type":"hello","pids":[100]})"
                  "\n");
    QTRY_VERIFY(page.browserConnected());
    // The expected title is the lower-case "chromium", not the localizedName "Chromium" given to
    // the running app.
    QCOMPARE(page.browserTitle(), QStringLiteral("chromium"));
}

void PermissionsPageModelTest::windowPicturesNotNowChangesNothing()
{
    FakePlatform platform;
    platform.windowCapture.allowed = false;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    PermissionsPageModel page;
    page.setController(&controller);
    // A precondition as much as a check: without a button on this row, act(1) would open no alert.
    QCOMPARE(trailing(PermissionsPageModel::rows(page.facts())).at(1), allow);
    // Compared with the state after the click, so the test does not depend on whether previews
    // start on or off.
    const bool previewsBefore = controller.windowPreviews().isOn();

    page.act(1);
    QTRY_COMPARE(AlertWindow::openAlerts().size(), 1);
    AlertWindow* alert = AlertWindow::openAlerts().first();
    QCOMPARE(alert->text(), QStringLiteral("Show window previews"));
    // The alert must be on screen before a simulated click can be relied on to reach it.
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    // One index serves both the button list and the layout's rectangles, so the click lands on the
    // button whose text was just checked.
    const int notNow = alert->cancelButton();
    QCOMPARE(alert->buttons().at(notNow).text, QStringLiteral("Not Now"));
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->layout().buttons.at(notNow).center());
    // Checked without waiting: the click itself must take the alert off the open list. The alert
    // pointer is not used after this.
    QVERIFY(AlertWindow::openAlerts().isEmpty());
    QCOMPARE(controller.windowPreviews().isOn(), previewsBefore);
    QCOMPARE(trailing(PermissionsPageModel::rows(page.facts())).at(1), allow);
}

void PermissionsPageModelTest::pagesShowInTheSettingsWindow()
{
    FakePlatform platform;
    AppController controller(platform.services);
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    // From here to the end of this test a warning that mentions "qml" fails it, which covers
    // binding and loading errors in both panes. Warnings during launch come too early to count.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*qml.*")));

    controller.showSettings(SettingsPane::permissions);
    QQuickWindow* window = controller.settingsWindow();
    QVERIFY(window);
    // Waits for the pane's rows to be created; only then is it sound to take pointers to them.
    QTRY_COMPARE(named(window->contentItem(), QStringLiteral("permissionRow")).size(), 5);
    const QList<QQuickItem*> rows = named(window->contentItem(), QStringLiteral("permissionRow"));
    QCOMPARE(rows.at(0)->property("title").toString(), QStringLiteral("Window Titles"));
    QCOMPARE(rows.at(3)->property("divider").toBool(), true);
    QCOMPARE(rows.at(4)->property("title").toString(), QStringLiteral("Reminders"));
    QCOMPARE(rows.at(4)->property("divider").toBool(), false);
    const QList<QQuickItem*> browser = named(window->contentItem(), QStringLiteral("browserRow"));
    QCOMPARE(browser.size(), 1);
    QCOMPARE(browser.at(0)->property("title").toString(), QStringLiteral("Browser extension"));

    // Changing pane may destroy the items found so far, so the checks below look theirs up again
    // instead of reusing the earlier lists.
    controller.showSettings(SettingsPane::about);
    QTRY_COMPARE(named(window->contentItem(), QStringLiteral("versionText")).size(), 1);
    QVERIFY(named(window->contentItem(), QStringLiteral("versionText"))
                .at(0)
                ->property("text")
                .toString()
                .startsWith(QLatin1String("Version ")));
    // Without updates in this build the button and the switch can't be used.
    QVERIFY(!named(window->contentItem(), QStringLiteral("checkForUpdates")).at(0)->isEnabled());
    QCOMPARE(named(window->contentItem(), QStringLiteral("checkAutomatically"))
                 .at(0)
                 ->property("enabled")
                 .toBool(),
             false);

    // The crash-report switch writes the setting and the time it was turned on.
    QQuickItem* crashReports = named(window->contentItem(), QStringLiteral("crashReports")).at(0);
    QVERIFY(!crashReports->property("isOn").toBool());
    // Emits the switch's signal directly instead of clicking, so this covers what the page does
    // with a toggle, not the mouse handling.
    QMetaObject::invokeMethod(crashReports, "toggled", Q_ARG(bool, true));
    QVERIFY(controller.preferences().crashReports());
    // Only the presence of the stored time is checked, since its value depends on when the test
    // runs.
    QVERIFY(platform.defaults.stringValue(QStringLiteral("lastCrashReportOffered")).has_value());
    QTRY_VERIFY(crashReports->property("isOn").toBool());
}

// The alert and settings windows need a GUI application, which this macro creates. The moc include
// after it is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(PermissionsPageModelTest)
#include "PermissionsPageModelTest.moc"
