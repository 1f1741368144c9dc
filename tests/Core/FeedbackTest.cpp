/*
 * Checks the mail text and mailto link that Feedback builds, the fallbacks compose() takes when no
 * mail can be composed, and which crash report is offered and how often. Feedback holds its
 * composer and its tell callback in process-wide state, so the tests set both to their own locals
 * and cleanup() takes them out again. The program has two roles, chosen in main(): normally it
 * runs the tests, but with the crash variable set it installs the crash marker and ends itself
 * with SIGSEGV. One test starts this same binary in the second role and reads the report it
 * leaves.
 */
#include "Pelorin/Core/Feedback.h"

#include "Pelorin/Core/Updater.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/CrashMarker.h"
#include "Support/FakeMailComposer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <csignal>

namespace {

// Set in a child of this test: the folder its crash report goes to.
const char* const crashChildVariable = "PELORIN_FEEDBACK_CRASH_CHILD";

// Writes a report file named `name` into `folder`, modified at `modified` (invalid: left as is).
QString writeReport(const QString& folder, const QString& name, const QDateTime& modified,
                    const QByteArray& text = "report")
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // On failure the empty path makes the caller's later comparison with the found or attached
    // file fail.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text);
    file.flush(); // written before the date is set, or the write would move it
    // The file has to be open still, because setFileTime() works on the open handle. The flush has
    // left nothing to write at close, so the date set here stays.
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}

} // namespace

class FeedbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. The composer and the lambdas
    // given to setTell() refer to locals of the test that just returned, so keeping them would
    // leave the next compose() call with dangling pointers.
    void cleanup()
    {
        Feedback::setComposer(nullptr);
        Feedback::setTell({});
    }

    void mailText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << QString();
        QTest::newRow("a line") << QStringLiteral("What were you doing when it happened? (optional)\n");
        // The line breaks at the end must survive: the expected text is "Hello", then four line
        // breaks, then the dash line, so trimming the body would fail this row.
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
        // Unescaped, "&" would start another field, "#" would cut off the rest as a fragment and
        // "%" would read as an escape. The body below tries the same with "a&body=b", which would
        // pass for a second body field.
        const QString subject = QStringLiteral("Bug & fix = 100% #1 + \"more\"; über");
        const QString text = Feedback::mailText(QStringLiteral("a&body=b\n?c"));
        const QUrl url = Feedback::mailtoURL(subject, text);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), Feedback::supportAddress());
        const QUrlQuery query(url);
        // Exactly subject and body: a leaked "&" from either text would add a third item.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text);
    }

    // The columns composes and addressOpens are what the fake answers; opensAddress, showsFiles
    // and userTold are what must follow. A mailto link is built from subject and body alone, which
    // is why the fallback shows attachments separately.
    void compose_data()
    {
        QTest::addColumn<bool>("composes");
        QTest::addColumn<QList<QUrl>>("attachments");
        QTest::addColumn<bool>("opensAddress");
        QTest::addColumn<bool>("showsFiles");
        QTest::addColumn<bool>("addressOpens");
        QTest::addColumn<bool>("userTold");
        const QList<QUrl> report{QUrl::fromLocalFile(QStringLiteral("/tmp/Pelorin-1.ips"))};
        QTest::newRow("composed") << true << report << false << false << true << false;
        QTest::newRow("fallback, no attachments: the mail app only")
            << false << QList<QUrl>() << true << false << true << false;
        QTest::newRow("fallback with attachments: the files shown too")
            << false << report << true << true << true << false;
        // opensAddress is true although nothing opens: the attempt is still made and recorded, and
        // its failure is what leads to the notice.
        QTest::newRow("nothing opens the address: the user is told")
            << false << QList<QUrl>() << true << false << false << true;
    }

    void compose()
    {
        QFETCH(bool, composes);
        QFETCH(QList<QUrl>, attachments);
        QFETCH(bool, opensAddress);
        QFETCH(bool, showsFiles);
        QFETCH(bool, addressOpens);
        QFETCH(bool, userTold);
        FakeMailComposer mail;
        // The names cross here: the fake's opensAddress is its answer and comes from the column
        // addressOpens, while the column opensAddress says whether an attempt is expected.
        mail.composes = composes;
        mail.opensAddress = addressOpens;
        Feedback::setComposer(&mail);
        QList<Notice> told;
        Feedback::setTell([&told](const Notice& notice) { told.append(notice); });

        Feedback::compose(QStringLiteral("Pelorin feedback"), QStringLiteral("Hi"), attachments);
        // The composer is asked first in each row, with the attachments and the version lines
        // already in place, even when it then declines.
        const MailComposer::Mail expected{{Feedback::supportAddress()}, QStringLiteral("Pelorin feedback"),
                                          Feedback::mailText(QStringLiteral("Hi")), attachments};
        QCOMPARE(mail.composed, QList<MailComposer::Mail>{expected});
        QCOMPARE(mail.opened.size(), opensAddress ? 1 : 0);
        if (opensAddress)
            QCOMPARE(mail.opened.first(), Feedback::mailtoURL(expected.subject, expected.body));
        QCOMPARE(mail.shown, showsFiles ? QList<QList<QUrl>>{attachments} : QList<QList<QUrl>>());
        QCOMPARE(told, userTold ? QList<Notice>{Feedback::noMailAppNotice()} : QList<Notice>());
    }

    void noComposerTellsTheUser()
    {
        // With neither a composer nor a tell callback set, this call must simply return. The
        // single notice counted below also shows that nothing from this call is kept and delivered
        // later.
        Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
        QList<Notice> told;
        Feedback::setTell([&told](const Notice& notice) { told.append(notice); });
        Feedback::compose(QStringLiteral("Pelorin feedback"), QString(), {});
        QCOMPARE(told.size(), 1);
        // What the user can do instead: write to the address, which the notice copies.
        QCOMPARE(told.first().copyText, Feedback::supportAddress());
        QVERIFY(told.first().informativeText.contains(Feedback::supportAddress()));
    }

    void newestCrashReport()
    {
        QTemporaryDir folder;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        // An empty folder and one that does not exist both give no report rather than an error.
        QVERIFY(!Feedback::newestCrashReport(folder.path()));
        QVERIFY(!Feedback::newestCrashReport(folder.filePath(QStringLiteral("missing"))));
        // Later by date, whatever the names say; other names and extensions never count.
        writeReport(folder.path(), QStringLiteral("Pelorin-2099-01-01.ips"), base);
        const QString later =
            writeReport(folder.path(), QStringLiteral("Pelorin-2000-01-01.ips"), base.addSecs(60));
        // These four decoys are a minute newer than the expected file, so if one of them matched
        // it would win. They show that the prefix and the extension are matched with case, and
        // that the extension must end the name.
        writeReport(folder.path(), QStringLiteral("pelorin-x.ips"), base.addSecs(120));
        writeReport(folder.path(), QStringLiteral("Pelorin-x.IPS"), base.addSecs(120));
        writeReport(folder.path(), QStringLiteral("Pelorin-x.ips.txt"), base.addSecs(120));
        writeReport(folder.path(), QStringLiteral("Other-x.ips"), base.addSecs(120));
        const auto newest = Feedback::newestCrashReport(folder.path());
        QVERIFY(newest);
        QCOMPARE(newest->path, later);
    }

    // One Defaults object serves all the calls, since it carries the memory of what was offered
    // from one call to the next, as it would between starts.
    void aReportIsOfferedOnce()
    {
        QTemporaryDir folder;
        FakeMailComposer mail;
        Feedback::setComposer(&mail);
        Defaults defaults{QString()};
        QStringList asked;
        bool send = false;
        // Captures by reference, so changing send later changes the answer of the same callback.
        const auto ask = [&](const QString& text) {
            asked.append(text);
            return send;
        };
        // An hour back, so that all three reports, at most two minutes later than this, still lie
        // before the current time stored further down.
        const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
        writeReport(folder.path(), QStringLiteral("Pelorin-a.ips"), base, "first crash");

        // "Not Now": not offered again at the next start.
        Feedback::offerCrashReport(defaults, folder.path(), ask);
        QCOMPARE(asked, QStringList{QStringLiteral("first crash")});
        QVERIFY(mail.composed.isEmpty());
        // The report is still in the folder, yet the count stays at 1: declining marks it as
        // offered just as sending does.
        Feedback::offerCrashReport(defaults, folder.path(), ask);
        QCOMPARE(asked.size(), 1);

        // A newer one is; sending it attaches it to the mail.
        const QString second =
            writeReport(folder.path(), QStringLiteral("Pelorin-b.ips"), base.addSecs(60), "second");
        send = true;
        Feedback::offerCrashReport(defaults, folder.path(), ask);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(mail.composed.size(), 1);
        QCOMPARE(mail.composed.at(0).subject, QStringLiteral("Pelorin crash report"));
        QCOMPARE(mail.composed.at(0).attachments, QList<QUrl>{QUrl::fromLocalFile(second)});
        // Three line breaks fit a question that ends in one, followed by the two that mailText()
        // puts before its dash line.
        QVERIFY(mail.composed.at(0).body.startsWith(
            QLatin1String("What were you doing when it happened? (optional)\n\n\n")));

        // Crash reports switched on just now: an older report is not offered.
        writeReport(folder.path(), QStringLiteral("Pelorin-c.ips"), base.addSecs(120));
        // Report c is newer than b and would be offered next. The stored time, about 58 minutes
        // after c's date, is what holds it back.
        defaults.setString(Feedback::lastCrashReportOfferedKey,
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        Feedback::offerCrashReport(defaults, folder.path(), ask);
        QCOMPARE(asked.size(), 2);
    }

    // A process ended by a bad memory access leaves a report with the signal and a backtrace,
    // which the next start offers.
    void aCrashLeavesAReportThatIsOffered()
    {
        QTemporaryDir folder;
        QProcess child;
        // Starts from the full environment, so the child keeps whatever this process needed to
        // run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(crashChildVariable), folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // CrashExit means that the signal itself ended the child. The codes 2 and 3 in main()
        // would count as a normal exit, so a marker that could not be installed fails here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const auto report = Feedback::newestCrashReport(folder.path());
        QVERIFY(report);
        QVERIFY(QFileInfo(report->path).fileName().startsWith(QLatin1String("Pelorin-")));
        Defaults defaults{QString()};
        QString shown;
        // Answering false keeps the mail path out of this test, which sets no composer.
        Feedback::offerCrashReport(defaults, folder.path(), [&](const QString& text) {
            shown = text;
            return false;
        });
        QVERIFY2(shown.contains(QLatin1String("Ended by SIGSEGV")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1String("Backtrace:\n")), qPrintable(shown));
        QVERIFY(shown.count(QLatin1Char('\n')) > 4); // frames follow
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Decided before the tests run: otherwise the child would run the whole suite, reach the crash
    // test and start a child of its own.
    if (qEnvironmentVariableIsSet(crashChildVariable)) {
        if (!CrashMarker::install(qEnvironmentVariable(crashChildVariable)))
            return 2;
        std::raise(SIGSEGV);
        // Reached only if raise() returns, that is, if the signal did not end the process.
        return 3;
    }
    FeedbackTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FeedbackTest.moc"
