// The about page's rules: the version text, the updates row in a build without updates, the
// crash-report switch and the time it stores, and the feedback mail.

#include "Pelorin/UI/Settings/AboutPageModel.h"

#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeMailComposer.h"
#include "Support/FakeSystemAppearance.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// The controller as the page sees it: its `preferences`.
struct Rig {
    Rig()
    {
        controller.setProperty("preferences", QVariant::fromValue<QObject*>(&preferences));
        page.now = [this] { return now; };
    }

    std::optional<QString> offered() const
    {
        return defaults.stringValue(AboutPageModel::lastCrashReportOfferedKey);
    }

    Defaults defaults{QString()};
    FakeSystemAppearance appearance;
    Preferences preferences{defaults, appearance};
    QObject controller;
    AboutPageModel page;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
};

QString iso(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs);
}

} // namespace

class AboutPageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionText_data();
    void versionText();
    void updatesAreOffInThisBuild();
    void turningCrashReportsOnStoresTheTime();
    void showingThePageWithReportsOnWritesNothing();
    void feedbackOpensAMail();
};

void AboutPageModelTest::versionText_data()
{
    QTest::addColumn<QString>("shortVersion");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << QStringLiteral("0.4.2") << QStringLiteral("Version 0.4.2");
    QTest::newRow("none") << QString() << QStringLiteral("Version 1.0");
}

void AboutPageModelTest::versionText()
{
    QFETCH(QString, shortVersion);
    QFETCH(QString, text);
    QCOMPARE(AboutPageModel::versionText(shortVersion), text);
    // The header shows the short version only, never the build number the mails carry.
    AboutPageModel page;
    QVERIFY(page.versionText().startsWith(QLatin1String("Version ")));
    QVERIFY(!page.versionText().contains(QLatin1Char('(')));
}

void AboutPageModelTest::updatesAreOffInThisBuild()
{
    QCOMPARE(AboutPageModel::updatesStatus(true), QString());
    QCOMPARE(AboutPageModel::updatesStatus(false), QStringLiteral("Off in development builds"));

    // Linux builds carry no signing key: the row says so and its switch can't be changed.
    AboutPageModel page;
    QVERIFY(!page.updatesAvailable());
    QCOMPARE(page.updatesStatus(), QStringLiteral("Off in development builds"));
    QSignalSpy springsBack(&page, &AboutPageModel::automaticallyChecksChanged);
    page.setAutomaticallyChecks(true);
    QVERIFY(!page.automaticallyChecks());
    QVERIFY(!Updater::shared().automaticallyChecks());
    QCOMPARE(springsBack.size(), 1);
    page.checkForUpdates(); // does nothing, and nothing breaks
}

void AboutPageModelTest::turningCrashReportsOnStoresTheTime()
{
    Rig rig;
    rig.page.setController(&rig.controller);
    QSignalSpy changed(&rig.page, &AboutPageModel::crashReportsChanged);
    QVERIFY(!rig.page.crashReports());

    rig.page.setCrashReports(true);
    QVERIFY(rig.preferences.crashReports());
    QCOMPARE(rig.defaults.boolValue(QStringLiteral("crashReports")), std::optional(true));
    QCOMPARE(rig.offered(), iso(rig.now));
    QCOMPARE(changed.size(), 1);

    // Turning it off keeps the date; setting it on while it is on is no change.
    const QDateTime first = rig.now;
    rig.now = rig.now.addSecs(3600);
    rig.page.setCrashReports(false);
    QCOMPARE(rig.offered(), iso(first));
    rig.page.setCrashReports(false);
    QCOMPARE(rig.offered(), iso(first));

    // On again: the new time.
    rig.page.setCrashReports(true);
    QCOMPARE(rig.offered(), iso(rig.now));
    const QDateTime second = rig.now;
    rig.now = rig.now.addSecs(60);
    rig.page.setCrashReports(true);
    QCOMPARE(rig.offered(), iso(second));
}

void AboutPageModelTest::showingThePageWithReportsOnWritesNothing()
{
    Rig rig;
    rig.preferences.setCrashReports(true);
    rig.page.setController(&rig.controller);
    QVERIFY(rig.page.crashReports());
    QCOMPARE(rig.offered(), std::nullopt);

    // Without a controller the switch shows off and changes nothing.
    AboutPageModel lone;
    lone.setCrashReports(true);
    QVERIFY(!lone.crashReports());
}

void AboutPageModelTest::feedbackOpensAMail()
{
    FakeMailComposer composer;
    Feedback::setComposer(&composer);
    AboutPageModel page;
    page.writeFeedback();
    Feedback::setComposer(nullptr);
    QCOMPARE(composer.composed.size(), 1);
    QCOMPARE(composer.composed.at(0).subject, QStringLiteral("Pelorin feedback"));
    QVERIFY(composer.composed.at(0).attachments.isEmpty());
    // The body is only the version lines.
    QCOMPARE(composer.composed.at(0).body, Feedback::mailText(QString()));
}

QTEST_MAIN(AboutPageModelTest)
#include "AboutPageModelTest.moc"
