/*
 * Checks that PortalFolderPicker asks the desktop portal's file chooser for a folder and passes on
 * its answer, or turns to a fallback picker when the portal is missing or refuses. The fake
 * chooser only records a call and returns the path of a request object; the test then sends the
 * Response signal on that path itself, which lets it choose when the answer comes, what it says
 * and who sends it. Three named connections share one private bus: "portal" for the fake, "client"
 * for the picker and "stranger" for a program with no say in the matter. Answers collects what
 * reaches the callbacks.
 */
#include "Pelorin/Platform/Linux/PortalFolderPicker.h"
#include "Support/FakeFolderPicker.h"
#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What a request has been answered with, if it has.
struct Answers {
    // The size tells how often a request was answered, and an empty entry is an answer without a
    // folder. Both are needed to tell "nothing chosen" from "not answered yet".
    QList<std::optional<QUrl>> received;
    // The callback keeps a pointer to this object, which therefore has to stay in place for as
    // long as an answer may come.
    std::function<void(std::optional<QUrl>)> record()
    {
        return [this](std::optional<QUrl> folder) { received.append(std::move(folder)); };
    }
};

} // namespace

// The file chooser of the desktop portal: each call is recorded and answered later, by the test,
// with a Response signal on its request object, as the portal does.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    struct Call {
        QString title;
        QVariantMap options;
        QString requestPath;
    };
    // Holds refused calls as well, since a call is recorded before `fails` is looked at.
    QList<Call> calls;
    bool fails = false;

    // Sends Response(code, {uris}) on the latest request object, from `connection`.
    static void respond(const QString& connection, const QString& requestPath, uint code,
                        const QStringList& uris)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        // The code goes out as an unsigned number and the uris inside a map of variants.
        signal << code << QVariantMap{{QStringLiteral("uris"), uris}};
        // Looks the connection up by name and doesn't open it. The bus stamps each signal with its
        // sender, so the name decides whether it comes from the portal or from somebody else.
        QDBusConnection(connection).send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString&, const QString& title, const QVariantMap& options,
                             const QDBusMessage& message)
    {
        // The request path is built from the caller's bus name and the token it chose, so the
        // caller can work it out without waiting for the reply. A caller ":1.42" with token "t"
        // gets ".../request/1_42/t": the colon is dropped and dots become underscores, as an
        // object path allows neither.
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path =
            QStringLiteral("%1/request/%2/%3")
                .arg(portalPath, sender, options.value(QStringLiteral("handle_token")).toString());
        calls.append({title, options, path});
        if (fails) {
            // Holds back the automatic reply, so that the error takes its place.
            message.setDelayedReply(true);
            QDBusConnection(QStringLiteral("portal"))
                .send(message.createErrorReply(QDBusError::UnknownInterface,
                                               QStringLiteral("No file chooser")));
            return {};
        }
        return QDBusObjectPath(path);
    }
};

class PortalFolderPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void answersWhatThePortalChose_data();
    void answersWhatThePortalChose();
    void aSecondRequestWhileOpenIsAnsweredWithNothing();
    void withoutAPortalQtQuickChooses_data();
    void withoutAPortalQtQuickChooses();

private:
    // The first use opens the connection and later ones share it, so pickers of different tests
    // have the same bus name.
    QDBusConnection client() const
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    }

    PrivateSessionBus m_bus;
    QString m_address;
    std::unique_ptr<FakeFileChooser> m_portal;
    // Shared by all tests, so init() has to empty its picks.
    FakeFolderPicker m_fallback;
    // The context object handed over with each request; as a member it outlives the pickers, which
    // are local to the tests.
    QObject m_context;
    const FolderPicker::Request m_request{QStringLiteral("Pick a folder"),
                                          QStringLiteral("Show These"),
                                          QUrl::fromLocalFile(QStringLiteral("/srv/pictures"))};
};

void PortalFolderPickerTest::initTestCase()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    m_address = m_bus.start();
    QVERIFY(!m_address.isEmpty());
    // Opened here because respond() only looks connections up; without this the stranger's signal
    // would never be sent.
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("stranger")).isConnected());
}

void PortalFolderPickerTest::init()
{
    m_fallback.picks.clear();
    m_portal = std::make_unique<FakeFileChooser>();
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    QVERIFY(bus.isConnected());
    QVERIFY(bus.registerService(portalService));
    QVERIFY(bus.registerObject(portalPath, m_portal.get(), QDBusConnection::ExportAllSlots));
}

// One test calls this itself to take the portal away, and Qt Test then calls it again. It has to
// stay harmless the second time, with nothing registered and m_portal already null.
void PortalFolderPickerTest::cleanup()
{
    QDBusConnection bus(QStringLiteral("portal"));
    bus.unregisterObject(portalPath);
    bus.unregisterService(portalService);
    m_portal.reset();
}

void PortalFolderPickerTest::cleanupTestCase()
{
    for (const QString& name :
         {QStringLiteral("portal"), QStringLiteral("client"), QStringLiteral("stranger")})
        QDBusConnection::disconnectFromBus(name);
    m_bus.stop();
}

// Only code 0 with a local folder gives a folder. The other codes give nothing, and so does code 0
// with a web address.
void PortalFolderPickerTest::answersWhatThePortalChose_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QStringList>("uris");
    QTest::addColumn<std::optional<QUrl>>("expected");
    QTest::newRow("chosen") << 0u << QStringList{QStringLiteral("file:///srv/pictures/Holiday")}
                            << std::optional<QUrl>(
                                   QUrl(QStringLiteral("file:///srv/pictures/Holiday")));
    QTest::newRow("cancelled") << 1u << QStringList() << std::optional<QUrl>();
    QTest::newRow("ended otherwise") << 2u << QStringList() << std::optional<QUrl>();
    QTest::newRow("no local folder")
        << 0u << QStringList{QStringLiteral("https://example.com/pictures")}
        << std::optional<QUrl>();
}

void PortalFolderPickerTest::answersWhatThePortalChose()
{
    QFETCH(uint, code);
    QFETCH(QStringList, uris);
    QFETCH(std::optional<QUrl>, expected);
    PortalFolderPicker picker(client(), m_fallback);
    Answers answers;
    picker.pick(m_request, &m_context, answers.record());
    QTRY_COMPARE(m_portal->calls.size(), 1);
    // A copy, so the checks below don't depend on the fake's list staying as it is.
    const FakeFileChooser::Call call = m_portal->calls.first();
    QCOMPARE(call.title, m_request.title);
    QCOMPARE(call.options.value(QStringLiteral("accept_label")).toString(), m_request.accept);
    QCOMPARE(call.options.value(QStringLiteral("directory")).toBool(), true);
    // The folder travels as bytes with a closing zero: 13 characters and the zero make 14. The
    // length is given because the zero would otherwise be left out of the expected value.
    QCOMPARE(call.options.value(QStringLiteral("current_folder")).toByteArray(),
             QByteArray("/srv/pictures\0", 14));

    // Another program on the bus can't answer in the portal's place.
    FakeFileChooser::respond(QStringLiteral("stranger"), call.requestPath, 0,
                             {QStringLiteral("file:///elsewhere")});
    FakeFileChooser::respond(QStringLiteral("portal"), call.requestPath, code, uris);
    QTRY_COMPARE(answers.received.size(), 1);
    QCOMPARE(answers.received.first(), expected);

    // Answered once; the request object is done with.
    FakeFileChooser::respond(QStringLiteral("portal"), call.requestPath, 0,
                             {QStringLiteral("file:///again")});
    // There is nothing to wait for when nothing should happen, so the event loop runs for a moment
    // to give a second answer the chance to arrive.
    QTest::qWait(50);
    QCOMPARE(answers.received.size(), 1);
    QVERIFY(m_fallback.picks.isEmpty());
}

void PortalFolderPickerTest::aSecondRequestWhileOpenIsAnsweredWithNothing()
{
    PortalFolderPicker picker(client(), m_fallback);
    Answers first;
    Answers second;
    picker.pick(m_request, &m_context, first.record());
    QTRY_COMPARE(m_portal->calls.size(), 1);
    picker.pick(m_request, &m_context, second.record());
    QVERIFY(second.received.isEmpty()); // later, not from inside the call
    QTRY_COMPARE(second.received.size(), 1);
    QCOMPARE(second.received.first(), std::optional<QUrl>());
    // The second request was answered by the picker alone; the portal saw just the first, which is
    // still open.
    QCOMPARE(m_portal->calls.size(), 1);

    FakeFileChooser::respond(QStringLiteral("portal"), m_portal->calls.first().requestPath, 0,
                             {QStringLiteral("file:///srv/pictures")});
    QTRY_COMPARE(first.received.size(), 1);
    QCOMPARE(first.received.first(),
             std::optional<QUrl>(QUrl(QStringLiteral("file:///srv/pictures"))));
    // The portal's answer went to the first request only.
    QCOMPARE(second.received.size(), 1);
}

void PortalFolderPickerTest::withoutAPortalQtQuickChooses_data()
{
    QTest::addColumn<bool>("portalOnBus");
    QTest::newRow("no portal on the bus") << false;
    QTest::newRow("the portal's call fails") << true;
}

void PortalFolderPickerTest::withoutAPortalQtQuickChooses()
{
    QFETCH(bool, portalOnBus);
    // Either the portal leaves the bus altogether, or it stays and refuses the call with an error.
    // Both have to lead to the fallback.
    if (!portalOnBus)
        cleanup();
    else
        m_portal->fails = true;
    PortalFolderPicker picker(client(), m_fallback);
    Answers first;
    picker.pick(m_request, &m_context, first.record());
    QTRY_COMPARE(m_fallback.picks.size(), 1);
    QCOMPARE(m_fallback.picks.first().request.title, m_request.title);

    // While the fallback's chooser is open, it takes the next request (to raise itself).
    Answers second;
    picker.pick(m_request, &m_context, second.record());
    // No wait here: with the fallback's chooser open, the request is handed on within pick().
    QCOMPARE(m_fallback.picks.size(), 2);
    // The first answer reaches the later request and the next one the earlier, so each callback
    // must get its own.
    m_fallback.answer(std::nullopt);
    QCOMPARE(second.received, QList<std::optional<QUrl>>{std::nullopt});

    const QUrl chosen = QUrl::fromLocalFile(QStringLiteral("/srv/pictures/Holiday"));
    m_fallback.answer(chosen);
    QCOMPARE(first.received, QList<std::optional<QUrl>>{chosen});
    // m_portal is null once cleanup() has run. With the refusing portal the count stays 1, so the
    // second request didn't try the portal again.
    QCOMPARE(m_portal ? m_portal->calls.size() : 0, portalOnBus ? 1 : 0);
}

QTEST_MAIN(PortalFolderPickerTest)
#include "PortalFolderPickerTest.moc"
