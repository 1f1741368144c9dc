// The web feeds' popovers as their cards show them: before a card model is handed in, and after
// the card model they showed is gone (the card left the dock while its details were open), with
// no warning from any binding.

#include "Pelorin/Core/Widgets/GitHubFeed.h"
#include "Pelorin/Core/Widgets/Linear.h"
#include "Pelorin/Core/Widgets/ServiceFeed.h"
#include "Pelorin/UI/Widgets/Core/GitHubCardModel.h"
#include "Pelorin/UI/Widgets/Work/LinearCardModel.h"

#include "Support/FakeHttpClient.h"
#include "Support/FakeKeychain.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Shows popovers without the card model they read from, where a binding that takes the model for
// granted would warn, and a warning fails the test. One test opens each popover with no model at
// all. The other two fill a feed through fake services, bind a card model to it, show the popover,
// then delete the model while the popover is still up and draw once more. The plugin import links
// in the statically built QML module that holds the popovers.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

using Service = WidgetAccounts::Service;

namespace {

QByteArray pr(int number, const QByteArray& title, const QByteArray& state);

// The visible text of the item named `name` under `root`; empty when it is absent or hidden.
QString shown(QQuickItem* root, const QString& name)
{
    QQuickItem* item = QmlViewRig::find(root, name);
    return item && item->isVisible() ? item->property("text").toString() : QString();
}

} // namespace

class WebPopoversQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Set again before each test and data row, because QTest drops it after every test function.
    // This is what turns a binding's warning into a failure, so tests that end on draw() do check
    // something.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void withoutACard_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file :
             {"GitHubPopover.qml", "DeploysPopover.qml", "LinearPopover.qml", "SentryPopover.qml"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void withoutACard()
    {
        QFETCH(QString, file);
        QmlViewRig view;
        // No properties are passed, so the popover's card stays unset. The QVERIFY covers a file
        // that fails to load, and the draw after it gives later bindings their chance to warn.
        QVERIFY(view.show(file, {}, QSize(262, 300)));
        view.draw();
    }

    // The pull request lists show, and stay quiet when the card model goes.
    void githubOutlivesItsCard()
    {
        // The feed is built on the objects declared above it, so they must come first and outlive
        // it. Keychain calls stay pending until answered, which is why answerAll() follows the
        // construction, the save and the refresh in turn.
        SteppedClock clock;
        FakeKeychain keychain;
        FakeHttpClient http;
        WidgetAccounts accounts(keychain);
        keychain.answerAll();
        GitHubFeed feed(accounts, clock, http, GitHubFeed::defaultOrigin());
        accounts.save(QStringLiteral("ghp"), Service::github);
        keychain.answerAll();
        feed.refresh(true);
        keychain.answerAll();
        // The request goes out once the key has been read, and exactly one must be open before it
        // is answered.
        QCOMPARE(http.requests.size(), 1);
        // One pull request of the user's own and two found by the search. The search's issueCount
        // of 2 is the number expected in the review heading.
        http.answer(200,
                    R"({"data":{"viewer":{"login":"o","pullRequests":{"totalCount":1,"nodes":[)"
                        + pr(3, "Own change", "SUCCESS")
                        + R"(]}},"search":{"issueCount":2,"nodes":[)" + pr(4, "Speed up", "FAILURE")
                        + "," + pr(5, "Mend", "PENDING") + "]}}}");
        QTRY_VERIFY(feed.hasValue());

        QmlViewRig view;
        // The model has no parent, so the test deletes it itself. The QPointer turns null when
        // that happens.
        QPointer<GitHubCardModel> card = new GitHubCardModel;
        card->setFeed(&feed);
        QQuickItem* popover = view.show(
            QStringLiteral("GitHubPopover.qml"),
            {{QStringLiteral("card"), QVariant::fromValue(card.data())}}, QSize(262, 320));
        QCOMPARE(shown(popover, QStringLiteral("reviewHeading")),
                 QStringLiteral("Waiting for your review · 2"));
        QVERIFY(!shown(popover, QStringLiteral("mineHeading")).isEmpty());
        view.draw();

        delete card.data();
        // Polled, since the popover may need a turn of events to notice that its model is gone.
        // The feed is still alive here, so the loss of the model alone must clear the heading.
        QTRY_VERIFY(shown(popover, QStringLiteral("reviewHeading")).isEmpty());
        view.draw();
    }

    void linearOutlivesItsCard()
    {
        SteppedClock clock;
        FakeKeychain keychain;
        WidgetAccounts accounts(keychain);
        keychain.answerAll();
        // The fetch function below parks each completion callback here instead of asking a server,
        // so the test decides when the fetch ends. The list is captured by reference and must
        // outlive the feed.
        QList<ServiceFeed<QList<Linear::Issue>>::Done> dones;
        ServiceFeed<QList<Linear::Issue>> feed(
            Service::linear, accounts, clock, 300,
            [&](const QString&, QObject*, ServiceFeed<QList<Linear::Issue>>::Done done) {
                dones.append(std::move(done));
            });
        accounts.save(QStringLiteral("lin"), Service::linear);
        keychain.answerAll();
        feed.refresh(true);
        keychain.answerAll();
        QCOMPARE(dones.size(), 1);
        Linear::Issue started{QStringLiteral("ENG-1"),
                              QStringLiteral("Tidy"),
                              QUrl(QStringLiteral("https://linear.app/a/issue/ENG-1")),
                              1,
                              QStringLiteral("In Progress"),
                              QStringLiteral("started"),
                              QDateTime(QDate(2020, 1, 2), QTime(0, 0))};
        // Takes the parked callback out and completes the fetch with one issue. The value is there
        // as soon as the call returns, so the next check doesn't poll.
        dones.takeFirst()(FeedOutcome<QList<Linear::Issue>>::success({started}));
        QVERIFY(feed.hasValue());

        QmlViewRig view;
        QPointer<LinearCardModel> card = new LinearCardModel;
        card->setFeed(&feed);
        view.show(QStringLiteral("LinearPopover.qml"),
                  {{QStringLiteral("card"), QVariant::fromValue(card.data())}}, QSize(262, 200));
        view.draw();
        delete card.data();
        // No text is watched here, so pending events are run once to let the bindings react to the
        // lost model before the last draw.
        QCoreApplication::processEvents();
        view.draw();
    }
};

namespace {

// (Below the class: moc misreads some raw strings.)
QByteArray pr(int number, const QByteArray& title, const QByteArray& state)
{
    return QByteArray("{\"title\":\"") + title + R"(","url":"https://github.com/acme/app/pull/)"
        + QByteArray::number(number) + R"(","number":)" + QByteArray::number(number)
        + R"(,"repository":{"nameWithOwner":"acme/app"},"commits":{"nodes":[{"commit":)"
        + R"({"statusCheckRollup":{"state":")" + state + R"("}}}]}})";
}

} // namespace

// Supplies main() and the application object. The moc output included below must follow the class,
// which has no header of its own.
QTEST_MAIN(WebPopoversQmlTest)
#include "WebPopoversQmlTest.moc"
