/*
 * Checks the two strings of a ping card, its subtitle and its accessible name, from one table of
 * cases. The subtitle is computed first and then passed on to build the name, so each expected
 * label ends with that row's subtitle.
 */
#include "Pelorin/UI/Dock/Cards/PingCardModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QTest>

class PingCardModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void subtitleAndLabel_data();
    void subtitleAndLabel();
};

void PingCardModelTest::subtitleAndLabel_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("secondsAgo");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("label");

    QTest::newRow("one ping") << "pelorin"
                              << "Fix the dock" << 120 << 1 << "Fix the dock · 2 minutes ago"
                              << "Claude finished in pelorin. Fix the dock · 2 minutes ago";
    // The count includes the ping shown, so 3 pings read "+2 more"; an age of 0 s reads "now".
    QTest::newRow("three pings") << "pelorin"
                                 << "Fix the dock" << 0 << 3 << "Fix the dock · now · +2 more"
                                 << "Claude finished in pelorin. Fix the dock · now · +2 more";
    // An empty title takes its separator with it: the subtitle starts at the age.
    QTest::newRow("empty title, two pings") << "site"
                                            << "" << 5 << 2 << "5 seconds ago · +1 more"
                                            << "Claude finished in site. 5 seconds ago · +1 more";
    // An empty project isn't replaced by other words; its place in the sentence just stays empty.
    QTest::newRow("empty project") << ""
                                   << "Notes" << 3600 << 1 << "Notes · 1 hour ago"
                                   << "Claude finished in . Notes · 1 hour ago";
}

void PingCardModelTest::subtitleAndLabel()
{
    QFETCH(QString, project);
    QFETCH(QString, title);
    QFETCH(int, secondsAgo);
    QFETCH(int, count);

    // A fixed time in UTC, passed in as well, keeps the ages independent of the machine's clock
    // and zone.
    const QDateTime now(QDate(2026, 3, 2), QTime(15, 0), Qt::UTC);
    const AgentPings::Ping ping{QStringLiteral("s"), project, title, QStringLiteral("cli"),
                                now.addSecs(-secondsAgo)};
    const QString subtitle = PingCardModel::subtitle(ping, count, now);
    QTEST(subtitle, "subtitle");
    QTEST(PingCardModel::accessibleName(project, subtitle), "label");
}

QTEST_GUILESS_MAIN(PingCardModelTest)
#include "PingCardModelTest.moc"
