// The task lists' module: none of the calendar service's client libraries is in the process until
// the task lists are first used; then the module is loaded and its client asks the service (on a
// bus of the test's own where no calendar service can start, so the read answers none). Without
// the module the task lists are off, say so once, and every call still answers.
#include "Pelorin/Platform/Linux/EdsTaskLists.h"

#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool clientLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libecal");
}

} // namespace

class EdsTaskListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
        QVERIFY(m_folder.isValid());
        // No service files: nothing is started on this bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.path());
        const QString address = m_bus.start(environment);
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    // First: before it, nothing in this process has loaded the module.
    void theFirstReadLoadsTheModule()
    {
        EdsTaskLists lists;
        lists.watch(false);
        QVERIFY2(!clientLibraryMapped(), "the client library is in before the task lists were used");

        bool answered = false;
        std::optional<QList<TaskLists::Task>> tasks = QList<TaskLists::Task>();
        lists.read(this, [&](std::optional<QList<TaskLists::Task>> read) {
            answered = true;
            tasks = std::move(read);
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QVERIFY(clientLibraryMapped());
        QCOMPARE(tasks, std::nullopt);
    }

    void withoutTheModuleTheListsAreOffAndSayItOnce_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not a module") << QByteArray("text");
    }

    void withoutTheModuleTheListsAreOffAndSayItOnce()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("pelorin-tasklists.so"));
        if (!contents.isEmpty()) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(contents);
        }

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^The task lists are off: .*")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        EdsTaskLists lists({path});
        lists.watch(true);
        int answers = 0;
        std::optional<QList<TaskLists::Task>> tasks = QList<TaskLists::Task>();
        QList<TaskLists::Outcome> outcomes;
        lists.read(this, [&](std::optional<QList<TaskLists::Task>> read) {
            ++answers;
            tasks = std::move(read);
        });
        lists.complete(QStringLiteral("list\ntask"), this, [&](TaskLists::Outcome outcome) {
            ++answers;
            outcomes << outcome;
        });
        lists.add(QStringLiteral("Call back"), QDate(2026, 3, 2), this,
                  [&](TaskLists::Outcome outcome) {
                      ++answers;
                      outcomes << outcome;
                  });
        QTRY_COMPARE(answers, 3);
        QCOMPARE(tasks, std::nullopt);
        QCOMPARE(outcomes, (QList<TaskLists::Outcome>{TaskLists::Outcome::failed,
                                                      TaskLists::Outcome::failed}));
    }

private:
    QTemporaryDir m_folder;
    PrivateSessionBus m_bus;
};

QTEST_GUILESS_MAIN(EdsTaskListsTest)
#include "EdsTaskListsTest.moc"
