#include "Pelorin/Core/Feedback.h"

#include "Pelorin/Core/Updater.h"

#include "Support/FakeMailComposer.h"

#include <QTest>
#include <QUrlQuery>

class FeedbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Feedback::setComposer(nullptr); }

    void mailText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << QString();
        QTest::newRow("a line") << QStringLiteral("What were you doing when it happened? (optional)\n");
        QTest::newRow("ends in blank lines") << QStringLiteral("Hello\n\n");
    }

    // The given body, a blank line, an em dash line, and the version line last.
    void mailText()
    {
        QFETCH(QString, body);
        const QString versions = QStringLiteral("Pelorin ") + Updater::version() + QStringLiteral(" · ")
            + Feedback::systemVersion();
        QCOMPARE(Feedback::mailText(body), body + QStringLiteral("\n\n—\n") + versions);
        QVERIFY(Feedback::systemVersion().startsWith(QLatin1String("Linux ")));
        QVERIFY(!Updater::version().contains(QLatin1Char('?')));
    }

    void mailtoKeepsTheTextsWhole()
    {
        const QString subject = QStringLiteral("Bug & fix = 100% #1 + \"more\"; über");
        const QString text = Feedback::mailText(QStringLiteral("a&body=b\n?c"));
        const QUrl url = Feedback::mailtoURL(subject, text);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), Feedback::supportAddress());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text);
    }

    void compose_data()
    {
        QTest::addColumn<bool>("composes");
        QTest::addColumn<QList<QUrl>>("attachments");
        QTest::addColumn<bool>("opensAddress");
        QTest::addColumn<bool>("showsFiles");
        const QList<QUrl> report{QUrl::fromLocalFile(QStringLiteral("/tmp/Pelorin-1.ips"))};
        QTest::newRow("composed") << true << report << false << false;
        QTest::newRow("fallback, no attachments: the mail app only") << false << QList<QUrl>() << true << false;
        QTest::newRow("fallback with attachments: the files shown too") << false << report << true << true;
    }

    void compose()
    {
        QFETCH(bool, composes);
        QFETCH(QList<QUrl>, attachments);
        QFETCH(bool, opensAddress);
        QFETCH(bool, showsFiles);
        FakeMailComposer mail;
        mail.composes = composes;
        Feedback::setComposer(&mail);

        Feedback::compose(QStringLiteral("Pelorin feedback"), QStringLiteral("Hi"), attachments);
        const MailComposer::Mail expected{{Feedback::supportAddress()}, QStringLiteral("Pelorin feedback"),
                                          Feedback::mailText(QStringLiteral("Hi")), attachments};
        QCOMPARE(mail.composed, QList<MailComposer::Mail>{expected});
        QCOMPARE(mail.opened.size(), opensAddress ? 1 : 0);
        if (opensAddress)
            QCOMPARE(mail.opened.first(), Feedback::mailtoURL(expected.subject, expected.body));
        QCOMPARE(mail.shown, showsFiles ? QList<QList<QUrl>>{attachments} : QList<QList<QUrl>>());
    }

    void noComposerDoesNothing()
    {
        Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
        Feedback::offerCrashReport();
    }
};

QTEST_GUILESS_MAIN(FeedbackTest)
#include "FeedbackTest.moc"
