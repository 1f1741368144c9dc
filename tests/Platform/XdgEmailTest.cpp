#include "Pelorin/Platform/Linux/XdgEmail.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Mail = MailComposer::Mail;

namespace {

const QString hostile = QStringLiteral("\"quoted\"; rm -rf ~; $(touch x) `y` 'z' --body");

} // namespace

Q_DECLARE_METATYPE(Mail)

class XdgEmailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

    // Runs a stand-in `xdg-email` from PATH that records its arguments and exits with `status`.
    void compose_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("composed");
        QTest::newRow("composed") << true << 0 << true;
        QTest::newRow("xdg-email fails") << true << 4 << false;
        QTest::newRow("xdg-email missing") << false << 0 << false;
    }

    void compose()
    {
        QFETCH(bool, installed);
        QFETCH(int, status);
        QFETCH(bool, composed);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString record = bin.filePath(QStringLiteral("arguments"));
        if (installed) {
            QFile script(bin.filePath(QStringLiteral("xdg-email")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\nexit %2\n")
                             .arg(record)
                             .arg(status)
                             .toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        auto restore = qScopeGuard([&] { qputenv("PATH", path); });

        XdgEmail email;
        const Mail mail{{QStringLiteral("support@pelorin.app")}, hostile, QStringLiteral("line\n—\nläst"), {}};
        QList<bool> answers;
        email.compose(mail, [&answers](bool ok) { answers.append(ok); });
        QVERIFY(answers.isEmpty()); // never from within the call
        QTRY_COMPARE(answers, QList<bool>{composed});

        if (installed) {
            QFile recorded(record);
            QVERIFY(recorded.open(QIODevice::ReadOnly));
            QStringList received = QString::fromUtf8(recorded.readAll()).split(QChar(0));
            received.removeLast(); // after the last terminator
            QCOMPARE(received, XdgEmail::arguments(mail));
        }
        QCoreApplication::processEvents(); // no second answer follows
        QCOMPARE(answers.size(), 1);
    }
};

QTEST_GUILESS_MAIN(XdgEmailTest)
#include "XdgEmailTest.moc"
