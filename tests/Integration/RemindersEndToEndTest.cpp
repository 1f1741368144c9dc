// The reminders widget against the desktop's real calendar service: the program in the headless
// session on a bus of the test's own, where Evolution Data Server starts by activation with its
// folders in the test's home. A task due today, written by another client, shows on the card;
// ticking it off there marks it completed in the service; one typed into the details is added to
// the default task list. The test reads the service back through a client of its own.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QFile>
#include <QTest>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int appDeadline = 30000; // ms; a step of the program, or the service's first start
const QString modeID = QStringLiteral("day");
const QString application = QStringLiteral("Pelorin");
const QString busName = QStringLiteral("reminders-e2e");

// What the test's own client finds of one task in the default task list.
struct Stored {
    bool found = false;
    bool completed = false; // STATUS:COMPLETED
    bool hasCompletedTime = false; // a COMPLETED property
    int percent = -1;
    QDate due;
    bool dueIsDate = false;
};

// A second client of the calendar service, in this process, on the test's bus.
class TaskStore {
public:
    ~TaskStore()
    {
        if (m_client)
            g_object_unref(m_client);
        if (m_registry)
            g_object_unref(m_registry);
    }

    bool connect()
    {
        GError* error = nullptr;
        m_registry = e_source_registry_new_sync(nullptr, &error);
        if (!m_registry)
            return fail(error);
        ESource* source = e_source_registry_ref_default_task_list(m_registry);
        if (!source)
            return false;
        m_client = E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                                                          guint32(-1), nullptr, &error));
        g_object_unref(source);
        return m_client || fail(error);
    }

    bool create(const QByteArray& ics)
    {
        ICalComponent* component = i_cal_component_new_from_string(ics.constData());
        if (!component)
            return false;
        GError* error = nullptr;
        const bool created = e_cal_client_create_object_sync(
            m_client, component, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_object_unref(component);
        return created || fail(error);
    }

    Stored find(const QString& summary)
    {
        Stored stored;
        GSList* comps = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_list_as_comps_sync(m_client, "#t", &comps, nullptr, &error)) {
            fail(error);
            return stored;
        }
        for (GSList* node = comps; node; node = node->next) {
            ECalComponent* comp = E_CAL_COMPONENT(node->data);
            ICalComponent* ical = e_cal_component_get_icalcomponent(comp);
            if (QString::fromUtf8(i_cal_component_get_summary(ical)) != summary)
                continue;
            stored.found = true;
            stored.completed = e_cal_component_get_status(comp) == I_CAL_STATUS_COMPLETED;
            if (ICalTime* completed = e_cal_component_get_completed(comp)) {
                stored.hasCompletedTime = !i_cal_time_is_null_time(completed);
                g_object_unref(completed);
            }
            stored.percent = e_cal_component_get_percent_complete(comp);
            if (ECalComponentDateTime* due = e_cal_component_get_due(comp)) {
                ICalTime* value = e_cal_component_datetime_get_value(due);
                stored.due = QDate(i_cal_time_get_year(value), i_cal_time_get_month(value),
                                   i_cal_time_get_day(value));
                stored.dueIsDate = i_cal_time_is_date(value);
                e_cal_component_datetime_free(due);
            }
        }
        e_util_free_nullable_object_slist(comps);
        return stored;
    }

private:
    static bool fail(GError* error)
    {
        if (error)
            qWarning("calendar service: %s", error->message);
        g_clear_error(&error);
        return false;
    }

    ESourceRegistry* m_registry = nullptr;
    ECalClient* m_client = nullptr;
};

} // namespace

class RemindersEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void remindersOfTheServiceAreTickedOffAndAdded();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const;
    std::optional<AtspiTree::Node> node(const QString& name);
    void click(const AtspiTree::Node& node);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<AtspiTree> m_tree;
    std::unique_ptr<TaskStore> m_store;
};

void RemindersEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon"}))
        return;
    for (const char* service : {"org.gnome.evolution.dataserver.Sources5.service",
                                "org.gnome.evolution.dataserver.Calendar8.service",
                                "org.a11y.Bus.service"}) {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/") + QLatin1String(service)),
                 qPrintable(QStringLiteral("%1 is missing (evolution-data-server, at-spi2-core): "
                                           "run scripts/setup").arg(QLatin1String(service))));
    }
}

void RemindersEndToEndTest::cleanup()
{
    m_tree.reset();
    m_store.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    // The service's processes leave with the bus.
    m_bus.reset();
}

QByteArray RemindersEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

std::optional<AtspiTree::Node> RemindersEndToEndTest::node(const QString& name)
{
    return m_tree->named(application, name);
}

void RemindersEndToEndTest::click(const AtspiTree::Node& node)
{
    const std::optional<QRect> box = m_tree->extents(node);
    QVERIFY2(box && box->isValid(),
             failure(QStringLiteral("“%1” has no place on the screen").arg(node.name)));
    PointerInput::click(box->center());
}

void RemindersEndToEndTest::remindersOfTheServiceAreTickedOffAndAdded()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());

    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Day");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::reminders, WidgetSize::medium}};
    seedModes(*m_pelorin, {mode});
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), modeID}}));

    // The bus of the test, whose activated services keep their data in the test's home.
    QProcessEnvironment environment = m_pelorin->environment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString address = m_bus->start(environment);
    QVERIFY2(!address.isEmpty(), "the test's session bus didn't start");
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    // Another client writes a task due today (a day, no time) before the program starts.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    m_store = std::make_unique<TaskStore>();
    QVERIFY2(m_store->connect(), "the calendar service didn't start on the test's bus");
    const QDate today = QDate::currentDate();
    QVERIFY(m_store->create("BEGIN:VTODO\r\nUID:water-the-plants@pelorin.test\r\n"
                            "SUMMARY:Water the plants\r\nDUE;VALUE=DATE:"
                            + today.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                            + "\r\nEND:VTODO\r\n"));

    QVERIFY2(!AtspiTree::busAddress(QDBusConnection::connectToBus(address, busName)).isEmpty(),
             "the accessibility bus didn't come up");
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }), failure("no dock came up"));
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::connectToBus(address, busName));
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");

    // The task shows on the card as a row with its tick.
    const QString tick = QStringLiteral("Mark Water the plants as done");
    std::optional<AtspiTree::Node> row;
    QVERIFY2(waitFor([&] { return (row = node(tick)).has_value(); }),
             failure("the task due today didn't show on the card"));
    // The card comes in with an entrance: the row holds still between two looks before it is
    // clicked, or the click lands beside its tick.
    std::optional<QRect> lastPlace;
    QVERIFY2(waitFor([&] {
                 const std::optional<QRect> place = m_tree->extents(*row);
                 return place && place->isValid() && std::exchange(lastPlace, place) == place;
             }),
             failure("the task's row never held still"));
    Screenshots::save(QStringLiteral("reminders-card"), QRect(0, 0, 1280, 800));

    // Ticked off on the card, it is completed in the service.
    click(*row);
    Stored stored;
    QVERIFY2(waitFor([&] {
                 stored = m_store->find(QStringLiteral("Water the plants"));
                 return stored.completed;
             }),
             failure("the ticked task wasn't completed in the service"));
    QVERIFY(stored.hasCompletedTime);
    QCOMPARE(stored.percent, 100);
    std::optional<AtspiTree::Node> card;
    QVERIFY2(waitFor([&] { return (card = node(QStringLiteral("Reminders"))).has_value(); }),
             failure("the card didn't empty after the tick"));
    Screenshots::save(QStringLiteral("reminders-done"), QRect(0, 0, 1280, 800));

    // Typed into the details, a reminder is added to the default list, due today.
    const std::optional<QRect> box = m_tree->extents(*card);
    QVERIFY2(box && box->isValid(), failure("the card has no place on the screen"));
    QVERIFY2(m_pelorin->chooseShowDetails(box->center(), appDeadline),
             failure("the card's menu didn't open"));
    std::optional<AtspiTree::Node> field;
    QVERIFY2(waitFor([&] { return (field = node(QStringLiteral("New reminder for today"))).has_value(); }),
             failure("the details have no field for a new reminder"));
    click(*field);
    SessionWindows::run(QStringLiteral("xdotool"), {"type", "--delay", "40", "  Buy milk "});
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QVERIFY2(waitFor([&] {
                 stored = m_store->find(QStringLiteral("Buy milk"));
                 return stored.found;
             }),
             failure("the typed reminder wasn't added to the service"));
    QCOMPARE(stored.due, today);
    QVERIFY(stored.dueIsDate);
    QVERIFY(!stored.completed);
    QVERIFY2(waitFor([&] { return node(QStringLiteral("Mark Buy milk as done")).has_value(); }),
             failure("the added reminder didn't show in the details"));
    Screenshots::save(QStringLiteral("reminders-details"), QRect(0, 0, 1280, 800));
}

QTEST_MAIN(RemindersEndToEndTest)
#include "RemindersEndToEndTest.moc"
