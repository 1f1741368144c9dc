#include "Pelorin/Platform/Linux/XdgEmail.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Mail = MailComposer::Mail;

namespace {

const QString hostile = QStringLiteral("\"quoted\"; rm -rf ~; $(touch x) `y` 'z' --body");

// A stand-in `xdg-email` first on PATH (the only entry) while it lives: it records its arguments
// in `record`, waits `seconds`, and exits with `status`.
struct StandIn {
    StandIn(int status, int seconds = 0, bool installed = true)
    {
        if (!installed)
            return;
        QFile script(bin.filePath(QStringLiteral("xdg-email")));
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write the stand-in");
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\n/bin/sleep %2\nexit %3\n")
                .arg(record)
                .arg(seconds)
                .arg(status)
                .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~StandIn() { qputenv("PATH", path); }

    // The arguments it was started with; none when it never ran.
    std::optional<QStringList> received() const
    {
        QFile recorded(record);
        if (!recorded.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList arguments = QString::fromUtf8(recorded.readAll()).split(QChar(0));
        arguments.removeLast(); // after the last terminator
        return arguments;
    }

    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("arguments"));
    const QByteArray path = [this] {
        const QByteArray saved = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        return saved;
    }();
};

const Mail mail{
    {QStringLiteral("support@pelorin.app")}, hostile, QStringLiteral("line\n—\nläst"), {}};

} // namespace

Q_DECLARE_METATYPE(Mail)

class XdgEmailTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    static QString applications()
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    }

private Q_SLOTS:
    // The desktop's entries and default apps come from folders of the test's own, empty at
    // first; GIO reads these variables once, at its first look.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, m_home.filePath(QString::fromLatin1(name)).toUtf8());
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            qputenv(name, m_home.filePath(QStringLiteral("none")).toUtf8());
        // There from the start, so that GIO watches them for new entries and choices.
        QVERIFY(QDir().mkpath(applications()));
        QVERIFY(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    }

    void arguments_data()
    {
        QTest::addColumn<Mail>("mail");
        QTest::addColumn<QStringList>("arguments");
        const QString to = QStringLiteral("support@pelorin.app");
        QTest::newRow("plain") << Mail{{to}, "Pelorin feedback", "\n\n—\nPelorin 0.1.0 (1)", {}}
                               << QStringList{"--utf8", "--subject", "Pelorin feedback", "--body",
                                              "\n\n—\nPelorin 0.1.0 (1)", to};
        QTest::newRow("quotes and semicolons stay one argument")
            << Mail{{to}, hostile, hostile, {}}
            << QStringList{"--utf8", "--subject", hostile, "--body", hostile, to};
        QTest::newRow("one --attach per local file; others left out")
            << Mail{{to},
                    "s",
                    "b",
                    {QUrl::fromLocalFile("/tmp/a b.ips"), QUrl("https://example.org/x"),
                     QUrl::fromLocalFile("/tmp/-c.ips")}}
            << QStringList{"--utf8", "--subject", "s", "--body", "b", "--attach", "/tmp/a b.ips",
                           "--attach", "/tmp/-c.ips", to};
    }

    void arguments()
    {
        QFETCH(Mail, mail);
        QFETCH(QStringList, arguments);
        QCOMPARE(XdgEmail::arguments(mail), arguments);
    }

    // Without a mail app, xdg-email would try every browser it knows for many seconds before it
    // fails: the mail is refused at once, so the caller's fallback shows without a wait.
    void noMailAppIsAnsweredAtOnce()
    {
        QVERIFY(!XdgEmail::hasMailApp());
        StandIn standIn(3, 30);
        XdgEmail email;
        QList<bool> answers;
        email.compose(mail, [&answers](bool ok) { answers.append(ok); });
        QVERIFY(answers.isEmpty()); // never from within the call
        QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{false}, 3000);
        QCOMPARE(standIn.received(), std::nullopt);

        // Nor does anything open the address, and the caller hears so.
        email.openAddress(QUrl(QStringLiteral("mailto:support@pelorin.app?subject=Hi")),
                          [&answers](bool opened) { answers.append(opened); });
        QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<bool>{false, false}), 5000);
    }

    // An installed app chosen to open "mailto:" addresses is the mail app.
    void findsTheMailApp()
    {
        QVERIFY(!XdgEmail::hasMailApp());
        QFile entry(applications() + QStringLiteral("/mailer.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Mailer\nExec=true %u\n"
                    "MimeType=x-scheme-handler/mailto;\n");
        entry.close();
        QFile choice(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QVERIFY(choice.open(QIODevice::WriteOnly));
        choice.write("[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n");
        choice.close();
        QTRY_VERIFY(XdgEmail::hasMailApp());

        // The address opens with it.
        XdgEmail email;
        std::optional<bool> opened;
        email.openAddress(QUrl(QStringLiteral("mailto:support@pelorin.app")),
                          [&opened](bool ok) { opened = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 5000);
        QVERIFY(*opened);
    }

    void compose_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("mailApp");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("composed");
        QTest::newRow("composed") << true << true << 0 << true;
        QTest::newRow("xdg-email fails") << true << true << 4 << false;
        QTest::newRow("xdg-email missing") << false << true << 0 << false;
        QTest::newRow("no mail app") << true << false << 0 << false;
    }

    void compose()
    {
        QFETCH(bool, installed);
        QFETCH(bool, mailApp);
        QFETCH(int, status);
        QFETCH(bool, composed);
        StandIn standIn(status, 0, installed);

        XdgEmail email([mailApp] { return mailApp; });
        QList<bool> answers;
        email.compose(mail, [&answers](bool ok) { answers.append(ok); });
        QVERIFY(answers.isEmpty()); // never from within the call
        QTRY_COMPARE(answers, QList<bool>{composed});
        if (installed && mailApp)
            QCOMPARE(standIn.received(), XdgEmail::arguments(mail));
        else
            QCOMPARE(standIn.received(), std::nullopt);
        QCoreApplication::processEvents(); // no second answer follows
        QCOMPARE(answers.size(), 1);
    }

    // Looking for the mail app may take its time: the call returns and the main loop runs on
    // meanwhile.
    void theLookUpRunsBesideTheMainLoop()
    {
        StandIn standIn(0);
        QSemaphore lookUp;
        auto release = qScopeGuard([&lookUp] { lookUp.release(); });
        XdgEmail email([&lookUp] {
            lookUp.acquire();
            return true;
        });
        QList<bool> answers;
        email.compose(mail, [&answers](bool ok) { answers.append(ok); });
        bool ticked = false;
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(answers.isEmpty());

        release.dismiss();
        lookUp.release();
        QTRY_COMPARE(answers, QList<bool>{true});
    }
};

QTEST_GUILESS_MAIN(XdgEmailTest)
#include "XdgEmailTest.moc"
