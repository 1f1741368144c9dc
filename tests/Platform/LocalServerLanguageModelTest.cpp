#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"

#include "Support/ScriptedModelServer.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Schema = LanguageModel::Schema;
using Property = LanguageModel::Property;
using Options = LanguageModel::Options;

const Schema verdictForm{
    QStringLiteral("Verdict"),
    QString(),
    {Property::text(QStringLiteral("what"), QStringLiteral("What it is")),
     Property::choice(QStringLiteral("mode"), QStringLiteral("The mode"), QStringLiteral("ModeID"),
                      {QStringLiteral("writing"), QStringLiteral("none")}),
     Property::boolean(QStringLiteral("urgent"), QStringLiteral("Whether it is urgent"))}};

// The model's log lines ("app.pelorin.Pelorin.LanguageModel") while it lives.
class ModelLog {
public:
    ModelLog() { s_previous = qInstallMessageHandler(&ModelLog::handle); }
    ~ModelLog()
    {
        qInstallMessageHandler(s_previous);
        lines.clear();
    }
    static inline QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("app.pelorin.Pelorin.LanguageModel"))
            lines.append(message);
        else
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// The threads of this process that Qt's network access runs its connections on.
int networkThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess"))
            ++count;
    }
    return count;
}

// A folder with the kernel's two tables of TCP sockets as `lines` (of "tcp": IPv4 addresses)
// and `lines6` (of "tcp6") say, each line "address port uid".
struct SocketTables {
    SocketTables()
    {
        [&] { QVERIFY(dir.isValid()); }();
    }

    // One line of a table, as the kernel writes it, for a socket listening on `address`.
    static QByteArray line(int slot, const QHostAddress& address, quint16 port, quint32 uid)
    {
        QByteArray hex;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 ipv4 = address.toIPv4Address();
            const quint8 bytes[4] = {quint8(ipv4 >> 24), quint8(ipv4 >> 16), quint8(ipv4 >> 8),
                                     quint8(ipv4)};
            quint32 word = 0;
            std::memcpy(&word, bytes, 4);
            hex = QByteArray::number(word, 16).toUpper().rightJustified(8, '0');
        } else {
            const Q_IPV6ADDR ipv6 = address.toIPv6Address();
            for (int i = 0; i < 4; ++i) {
                quint32 word = 0;
                std::memcpy(&word, ipv6.c + 4 * i, 4);
                hex += QByteArray::number(word, 16).toUpper().rightJustified(8, '0');
            }
        }
        const QByteArray blank(hex.size(), '0');
        return QByteArray::number(slot).rightJustified(4, ' ') + ": " + hex + ':'
            + QByteArray::number(port, 16).toUpper().rightJustified(4, '0') + ' ' + blank
            + ":0000 0A 00000000:00000000 00:00000000 00000000 " + QByteArray::number(uid)
            + "        0 " + QByteArray::number(40000 + slot)
            + " 1 0000000000000000 100 0 0 10 0\n";
    }

    void write(const QList<QByteArray>& tcp, const QList<QByteArray>& tcp6)
    {
        const QByteArray heading =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
            "timeout inode\n";
        for (const auto& [name, lines] :
             {std::pair{QStringLiteral("tcp"), tcp}, std::pair{QStringLiteral("tcp6"), tcp6}}) {
            QFile file(dir.filePath(name));
            [&] { QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); }();
            file.write(heading + lines.join());
        }
    }

    QString path() const { return dir.path(); }

    QTemporaryDir dir;
};

// What one question handed back, once it has.
struct Outcome {
    int calls = 0;
    std::optional<QJsonObject> content;
    std::optional<QString> text;
    QString error;
};

// The model over a scripted server; `seen` collects the model's log lines.
struct Rig {
    Rig()
    {
        [&] { QVERIFY(server.listen()); }();
    }

    // Sets the server and waits for its model list.
    void connectToServer(const QString& modelName = QString())
    {
        model.setServer(server.address(), modelName);
        [&] { QTRY_VERIFY(model.isAvailable()); }();
    }

    std::shared_ptr<Outcome> ask(const QString& prompt, bool greedy = true)
    {
        auto outcome = std::make_shared<Outcome>();
        model.respond(QStringLiteral("Sort things."), prompt, verdictForm, Options{greedy},
                      [outcome](const std::optional<QJsonObject>& content, const QString& error) {
                          ++outcome->calls;
                          outcome->content = content;
                          outcome->error = error;
                      });
        return outcome;
    }

    SteppedClock clock;
    ScriptedModelServer server;
    LocalServerLanguageModel model{clock};
};

} // namespace

class LocalServerLanguageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aServerThatListsItsModelsIsAvailable();
    void onlyLoopbackAddressesAreUsed_data();
    void onlyLoopbackAddressesAreUsed();
    void withoutAServerItIsUnavailable_data();
    void withoutAServerItIsUnavailable();
    void aQuestionCarriesItsTextsSchemaAndSampling();
    void thePlainQuestionAndTheWarmUpAskLittle();
    void anAnswerMustMatchItsSchema_data();
    void anAnswerMustMatchItsSchema();
    void aBadReplyFails_data();
    void aBadReplyFails();
    void aQuestionWithoutAnswerEndsAfterItsTimeOut();
    void anAnswerToAnEarlierServerIsDropped();
    void eachFramingOfAReplyIsRead_data();
    void eachFramingOfAReplyIsRead();
    void eachAddressOfANameIsTriedInTurn();
    void aServerStartedLaterIsFound();
    void aServerThatGoesAwayIsLookedForAgain();
    void onlyHttpsStartsQtsNetworkThreadAndOnlyWhileAsking();
    void aServerOfAnotherUserIsSentNothing_data();
    void aServerOfAnotherUserIsSentNothing();
    void aListenerOfAnotherUserIsFoundInTheKernelsTable();
};

void LocalServerLanguageModelTest::aServerThatListsItsModelsIsAvailable()
{
    Rig rig;
    QSignalSpy changed(&rig.model, &LanguageModel::availabilityChanged);
    rig.connectToServer();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.server.requests.size(), 1);
    QCOMPARE(rig.server.requests[0].method, QByteArray("GET"));
    QCOMPARE(rig.server.requests[0].path, QStringLiteral("/v1/models"));

    // The name "localhost" and a trailing "/" lead to the same server.
    QString byName = rig.server.address();
    byName.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    rig.model.setServer(byName + QLatin1Char('/'), QString());
    QVERIFY(!rig.model.isAvailable()); // until the new server answers
    QTRY_VERIFY(rig.model.isAvailable());
    QCOMPARE(rig.server.requests.last().path, QStringLiteral("/v1/models"));
}

void LocalServerLanguageModelTest::onlyLoopbackAddressesAreUsed_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("another machine") << QStringLiteral("http://192.168.1.20:%1/v1");
    QTest::newRow("a host name") << QStringLiteral("http://models.example:%1/v1");
    QTest::newRow("a name that starts like the loopback")
        << QStringLiteral("http://127.0.0.1.example:%1/v1");
    QTest::newRow("with a password") << QStringLiteral("http://me:secret@127.0.0.1:%1/v1");
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1:%1/v1");
    QTest::newRow("a Unix socket by a relative path") << QStringLiteral("unix:run/%1.sock");
    QTest::newRow("no address") << QString();
}

void LocalServerLanguageModelTest::onlyLoopbackAddressesAreUsed()
{
    QFETCH(QString, address);

    Rig rig;
    rig.connectToServer();
    const QString port = QString::number(QUrl(rig.server.address()).port());
    ModelLog log;
    rig.model.setServer(address.contains(QLatin1String("%1")) ? address.arg(port) : address,
                        QString());
    QVERIFY(!rig.model.isAvailable());
    QCOMPARE(log.lines.size(), 1);
    QVERIFY2(log.lines[0].contains(QLatin1String("is refused")), qPrintable(log.lines[0]));
    // Whatever it holds stays out of the log.
    QVERIFY(!log.lines[0].contains(QLatin1String("secret")));
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QCOMPARE(outcome->calls, 1);
    QVERIFY(!outcome->content);
    QTest::qWait(50);
    QCOMPARE(rig.server.requests.size(), 1); // the first model list only
}

void LocalServerLanguageModelTest::withoutAServerItIsUnavailable_data()
{
    QTest::addColumn<QString>("where"); // "port": the scripted server's
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("stalls");
    QTest::newRow("nothing listens") << "free port" << QStringLiteral("can't be reached") << false;
    QTest::newRow("no socket") << "missing socket" << QStringLiteral("can't be reached") << false;
    QTest::newRow("no model list") << "port" << QStringLiteral("status 404") << false;
    QTest::newRow("no answer") << "port" << QStringLiteral("didn't answer within 5 s") << true;
}

void LocalServerLanguageModelTest::withoutAServerItIsUnavailable()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QFETCH(bool, stalls);

    Rig rig;
    QString address = rig.server.address();
    rig.server.models.clear();
    rig.server.stallModels = stalls;
    QTemporaryDir folder;
    if (where == QLatin1String("free port")) {
        // A port that was free a moment ago.
        QTcpServer spare;
        QVERIFY(spare.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/v1").arg(spare.serverPort());
    } else if (where == QLatin1String("missing socket")) {
        address = QStringLiteral("unix:") + folder.filePath(QStringLiteral("none.sock"));
    }
    QSignalSpy changed(&rig.model, &LanguageModel::availabilityChanged);
    ModelLog log;
    rig.model.setServer(address, QString());
    if (stalls) {
        QTRY_COMPARE(rig.server.requests.size(), 1);
        rig.clock.advance(LocalServerLanguageModel::probeTimeout);
    }
    // One line, and no more.
    QTRY_COMPARE(log.lines.size(), 1);
    QVERIFY2(log.lines[0].startsWith(QLatin1String("No language model server at "))
                 && log.lines[0].contains(reason),
             qPrintable(log.lines[0]));
    QTest::qWait(50);
    QCOMPARE(log.lines.size(), 1);
    QVERIFY(!rig.model.isAvailable());
    QCOMPARE(changed.count(), 0);

    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QCOMPARE(outcome->calls, 1);
    QVERIFY(!outcome->error.isEmpty());
}

void LocalServerLanguageModelTest::aQuestionCarriesItsTextsSchemaAndSampling()
{
    Rig rig;
    rig.connectToServer();
    rig.server.answer(QStringLiteral("{\"what\":\"Essay\",\"mode\":\"writing\",\"urgent\":false}"));
    const auto outcome = rig.ask(QStringLiteral("App: Editor\nWindow: Draft"));
    QTRY_COMPARE(outcome->calls, 1);
    QCOMPARE(outcome->error, QString());
    QCOMPARE(outcome->content,
             (QJsonObject{{"what", "Essay"}, {"mode", "writing"}, {"urgent", false}}));

    const ScriptedModelServer::Request request = rig.server.chats().value(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QVERIFY(!request.headers.contains("authorization"));
    const QJsonObject body = request.json();
    // The server's own model when none is set.
    QCOMPARE(body.value(QStringLiteral("model")), QStringLiteral("tiny-model"));
    QCOMPARE(body.value(QStringLiteral("temperature")).toDouble(-1), 0.0);
    QCOMPARE(body.value(QStringLiteral("stream")), false);
    QVERIFY(!body.contains(QStringLiteral("max_tokens")));

    // The instructions, then the form of the answer; the prompt as it is.
    const QByteArray schema =
        R"({"title":"Verdict","type":"object","properties":{)"
        R"("what":{"type":"string","description":"What it is"},)"
        R"("mode":{"title":"ModeID","type":"string","enum":["writing","none"],"description":"The mode"},)"
        R"("urgent":{"type":"boolean","description":"Whether it is urgent"}},)"
        R"("required":["what","mode","urgent"],"additionalProperties":false})";
    QCOMPARE(LocalServerLanguageModel::jsonSchema(verdictForm), schema);
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].toObject(),
             (QJsonObject{{"role", "system"},
                          {"content",
                           "Sort things.\n\nAnswer with one JSON object that matches "
                           "this JSON schema:\n"
                               + QString::fromUtf8(schema)}}));
    QCOMPARE(messages[1].toObject(),
             (QJsonObject{{"role", "user"}, {"content", "App: Editor\nWindow: Draft"}}));
    // Held to the schema, whose properties keep their order on the wire.
    const QJsonObject format = body.value(QStringLiteral("response_format")).toObject();
    QCOMPARE(format.value(QStringLiteral("type")), QStringLiteral("json_schema"));
    const QJsonObject jsonSchema = format.value(QStringLiteral("json_schema")).toObject();
    QCOMPARE(jsonSchema.value(QStringLiteral("name")), QStringLiteral("Verdict"));
    QCOMPARE(jsonSchema.value(QStringLiteral("strict")), true);
    QCOMPARE(jsonSchema.value(QStringLiteral("schema")).toObject(),
             QJsonDocument::fromJson(schema).object());
    QVERIFY(request.body.contains(schema));

    // A model named in the settings is asked for by name.
    rig.connectToServer(QStringLiteral("big-model"));
    rig.server.answer(QStringLiteral("{\"what\":\"Essay\",\"mode\":\"none\",\"urgent\":true}"));
    const auto named = rig.ask(QStringLiteral("Site: a.test\nTitle: "));
    QTRY_COMPARE(named->calls, 1);
    QCOMPARE(rig.server.chats().value(1).json().value(QStringLiteral("model")),
             QStringLiteral("big-model"));
}

void LocalServerLanguageModelTest::thePlainQuestionAndTheWarmUpAskLittle()
{
    Rig rig;
    rig.connectToServer();
    rig.server.answer(QStringLiteral("A short note."));
    auto outcome = std::make_shared<Outcome>();
    rig.model.respond(QStringLiteral("Write a note."), QStringLiteral("Apps: Editor"), Options{},
                      [outcome](const std::optional<QString>& text, const QString& error) {
                          ++outcome->calls;
                          outcome->text = text;
                          outcome->error = error;
                      });
    QTRY_COMPARE(outcome->calls, 1);
    QCOMPARE(outcome->text, QStringLiteral("A short note."));
    QJsonObject body = rig.server.chats().value(0).json();
    QVERIFY(!body.contains(QStringLiteral("temperature")));
    QVERIFY(!body.contains(QStringLiteral("response_format")));
    QCOMPARE(body.value(QStringLiteral("messages")).toArray().size(), 2);

    // The warm-up: the instructions alone, for one token.
    rig.server.answer(QStringLiteral("O"));
    rig.model.prewarm(QStringLiteral("Sort things."));
    QTRY_COMPARE(rig.server.chats().size(), 2);
    body = rig.server.chats().value(1).json();
    QCOMPARE(body.value(QStringLiteral("max_tokens")).toInt(), 1);
    QCOMPARE(body.value(QStringLiteral("messages")).toArray(),
             (QJsonArray{QJsonObject{{"role", "system"}, {"content", "Sort things."}}}));
}

void LocalServerLanguageModelTest::anAnswerMustMatchItsSchema_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("as asked") << R"({"what":"Essay","mode":"none","urgent":true})" << true;
    QTest::newRow("in another order, with blanks")
        << " {\"urgent\": false, \"mode\": \"writing\", \"what\": \"\"}\n"
        << true;
    QTest::newRow("a choice not on the list")
        << R"({"what":"Essay","mode":"Writing","urgent":true})" << false;
    QTest::newRow("a property missing") << R"({"what":"Essay","mode":"none"})" << false;
    QTest::newRow("a property too many")
        << R"({"what":"Essay","mode":"none","urgent":true,"why":"x"})" << false;
    QTest::newRow("a flag as text") << R"({"what":"Essay","mode":"none","urgent":"true"})" << false;
    QTest::newRow("text as a number") << R"({"what":4,"mode":"none","urgent":true})" << false;
    QTest::newRow("wrapped in a code block")
        << "```json\n{\"what\":\"Essay\",\"mode\":\"none\",\"urgent\":true}\n```" << false;
    QTest::newRow("a list") << R"([{"what":"Essay","mode":"none","urgent":true}])" << false;
    QTest::newRow("prose") << "The mode is writing." << false;
    QTest::newRow("empty") << "" << false;
}

void LocalServerLanguageModelTest::anAnswerMustMatchItsSchema()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const std::optional<QJsonObject> read = LocalServerLanguageModel::readAnswer(text, verdictForm);
    QCOMPARE(read.has_value(), matches);
    if (matches)
        QCOMPARE(*read, QJsonDocument::fromJson(text.toUtf8()).object());
}

void LocalServerLanguageModelTest::aBadReplyFails_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("error");
    QTest::newRow("a server error")
        << 500 << QByteArray(R"({"error":{"message":"model not loaded"}})") << QByteArray()
        << QStringLiteral("The language model server answered with status 500: model not loaded");
    QTest::newRow("a redirect, not followed")
        << 302 << QByteArray()
        << QByteArray("Location: http://192.168.1.20/v1/chat/completions\r\n")
        << QStringLiteral("The language model server answered with status 302");
    QTest::newRow("garbage") << 200 << QByteArray("\x01\x02not json") << QByteArray()
                             << QStringLiteral("The model server's reply is not a chat completion");
    QTest::newRow("a completion without text")
        << 200 << QByteArray(R"({"choices":[{"message":{"content":null}}]})") << QByteArray()
        << QStringLiteral("The model server's reply is not a chat completion");
    QTest::newRow("an answer out of form")
        << 200 << QByteArray(R"({"choices":[{"message":{"content":"{\"what\":\"Essay\"}"}}]})")
        << QByteArray()
        << QStringLiteral("The model's answer doesn't match the form it was asked for");
    QTest::newRow("too large") << 200 << QByteArray(LocalServerLanguageModel::maxReplySize + 1, ' ')
                               << QByteArray()
                               << QStringLiteral("The language model server's reply is too large");
    QTest::newRow("hung up") << 0 << QByteArray() << QByteArray()
                             << QStringLiteral("The language model server can't be reached");
}

void LocalServerLanguageModelTest::aBadReplyFails()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headers);
    QFETCH(QString, error);

    Rig rig;
    rig.connectToServer();
    if (status == 0)
        rig.server.hangUp();
    else
        rig.server.reply(status, body, headers);
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(outcome->calls, 1);
    QVERIFY(!outcome->content);
    QVERIFY2(outcome->error.startsWith(error), qPrintable(outcome->error));
    QTest::qWait(50);
    QCOMPARE(rig.server.requests.size(), 2); // the model list and the question: no other
    QVERIFY(rig.model.isAvailable());
}

void LocalServerLanguageModelTest::aQuestionWithoutAnswerEndsAfterItsTimeOut()
{
    Rig rig;
    rig.connectToServer();
    rig.server.stall();
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(rig.server.chats().size(), 1);
    rig.clock.advance(LocalServerLanguageModel::requestTimeout - 0.1);
    QTest::qWait(20);
    QCOMPARE(outcome->calls, 0);
    rig.clock.advance(0.1);
    QCOMPARE(outcome->calls, 1);
    QVERIFY(!outcome->content);
    QCOMPARE(outcome->error, QStringLiteral("The language model server didn't answer within 30 s"));

    // The next question is asked and answered as usual.
    rig.server.answer(QStringLiteral("{\"what\":\"Essay\",\"mode\":\"none\",\"urgent\":true}"));
    const auto next = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(next->calls, 1);
    QVERIFY(next->content);
    QCOMPARE(rig.clock.scheduledCount(), 0);
}

void LocalServerLanguageModelTest::anAnswerToAnEarlierServerIsDropped()
{
    Rig rig;
    ScriptedModelServer slow;
    QVERIFY(slow.listen());
    slow.stallModels = true;
    rig.model.setServer(slow.address(), QString());
    QTRY_COMPARE(slow.requests.size(), 1);
    // The setting changes before the first server has listed its models; its time-out, when it
    // comes, leaves the second one alone.
    ModelLog log;
    rig.connectToServer();
    rig.clock.advance(LocalServerLanguageModel::probeTimeout);
    QVERIFY(rig.model.isAvailable());
    QCOMPARE(log.lines, QStringList());
}

void LocalServerLanguageModelTest::eachFramingOfAReplyIsRead_data()
{
    QTest::addColumn<bool>("unixSocket"); // or the TCP port
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("error"); // empty: answered
    const QByteArray completion =
        R"({"choices":[{"message":{"content":"{\"what\":\"Essay\",\"mode\":\"none\",\"urgent\":true}"}}]})";
    const QByteArray chunked = QByteArray::number(20, 16) + "\r\n" + completion.left(20) + "\r\n"
        + QByteArray::number(completion.size() - 20, 16) + ";x=y\r\n" + completion.mid(20)
        + "\r\n0\r\n\r\n";
    for (const bool unixSocket : {false, true}) {
        const char* way = unixSocket ? "Unix socket" : "TCP port";
        QTest::addRow("%s, with a length", way) << unixSocket << completion << QByteArray()
                                               << QString();
        QTest::addRow("%s, ended by the connection", way)
            << unixSocket << completion << QByteArray("Transfer-Encoding: identity\r\n")
            << QString();
        QTest::addRow("%s, in chunks", way)
            << unixSocket << chunked << QByteArray("Transfer-Encoding: chunked\r\n") << QString();
        QTest::addRow("%s, too large", way)
            << unixSocket << QByteArray(LocalServerLanguageModel::maxReplySize * 2, ' ')
            << QByteArray() << QStringLiteral("The language model server's reply is too large");
    }
}

void LocalServerLanguageModelTest::eachFramingOfAReplyIsRead()
{
    QFETCH(bool, unixSocket);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headers);
    QFETCH(QString, error);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("model.sock"));
    Rig rig;
    QVERIFY(rig.server.listenOnSocket(path));
    rig.model.setServer(unixSocket ? QStringLiteral("unix:") + path : rig.server.address(),
                        QString());
    QTRY_VERIFY(rig.model.isAvailable());
    QCOMPARE(rig.server.requests.value(0).path, QStringLiteral("/v1/models"));
    QCOMPARE(rig.server.requests.value(0).headers.value("host"),
             unixSocket ? QByteArray("localhost")
                        : QUrl(rig.server.address()).authority().toLatin1());

    rig.server.reply(200, body, headers);
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(outcome->calls, 1);
    QCOMPARE(outcome->error, error);
    if (error.isEmpty())
        QCOMPARE(outcome->content,
                 (QJsonObject{{"what", "Essay"}, {"mode", "none"}, {"urgent", true}}));
    const QJsonObject sent = rig.server.chats().value(0).json();
    QCOMPARE(sent.value(QStringLiteral("messages")).toArray().last()[QStringLiteral("content")],
             QStringLiteral("App: Editor"));
    QCOMPARE(sent.value(QStringLiteral("model")), QStringLiteral("tiny-model"));

    // A reply that doesn't come ends with the time-out here too.
    rig.server.stall();
    const auto stalled = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(rig.server.chats().size(), 2);
    rig.clock.advance(LocalServerLanguageModel::requestTimeout);
    QCOMPARE(stalled->calls, 1);
    QCOMPARE(stalled->error, QStringLiteral("The language model server didn't answer within 30 s"));
}

void LocalServerLanguageModelTest::eachAddressOfANameIsTriedInTurn()
{
    // "localhost" stands for both loopback addresses; where nothing takes the connection on the
    // first, the second is asked.
    ScriptedModelServer server;
    QVERIFY(server.listen()); // on 127.0.0.1 alone
    LocalHttpExchange::Server where;
    where.addresses = {QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress::LocalHost};
    where.port = quint16(QUrl(server.address()).port());
    where.host = "localhost";
    LocalHttpExchange exchange(where, QStringLiteral("/v1/models"), QByteArray(), 1 << 16);
    QSignalSpy finished(&exchange, &LocalHttpExchange::finished);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(exchange.errorString(), QString());
    QCOMPARE(exchange.status(), 200);
    QVERIFY(exchange.body().contains("tiny-model"));

    // Where none does, the last address's failure is the exchange's.
    where.addresses.removeLast();
    LocalHttpExchange refused(where, QStringLiteral("/v1/models"), QByteArray(), 1 << 16);
    QSignalSpy ended(&refused, &LocalHttpExchange::finished);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(refused.status(), 0);
    QVERIFY2(refused.errorString().contains(QLatin1String("refused")),
             qPrintable(refused.errorString()));
    QCOMPARE(server.requests.size(), 1);
}

// Whether the clock's next action falls due `seconds` from now.
static bool dueIn(const SteppedClock& clock, double seconds)
{
    const std::optional<double> due = clock.nextDueIn();
    return due && std::abs(*due - seconds) < 1e-6;
}

void LocalServerLanguageModelTest::aServerStartedLaterIsFound()
{
    SteppedClock clock;
    LocalServerLanguageModel model{clock};
    quint16 port = 0;
    {
        QTcpServer spare; // a port that was free a moment ago
        QVERIFY(spare.listen(QHostAddress::LocalHost));
        port = spare.serverPort();
    }
    ModelLog log;
    model.setServer(QStringLiteral("http://127.0.0.1:%1/v1").arg(port), QString());
    QTRY_COMPARE(log.lines.size(), 1);
    QTRY_COMPARE(clock.scheduledCount(), 1); // the next look, 5 s on

    // The server comes up, at first without its model list.
    ScriptedModelServer server;
    server.models.clear();
    QVERIFY(server.listen(port));
    clock.advance(LocalServerLanguageModel::firstRetry);
    QTRY_COMPARE(server.requests.size(), 1);
    // Then 10 s, then 20 s: the wait doubles while no server answers. (Until the answer is read,
    // the look's own time-out is what falls due first.)
    QTRY_VERIFY(dueIn(clock, 10));
    QCOMPARE(clock.scheduledCount(), 1);
    clock.advance(9.9);
    QCOMPARE(server.requests.size(), 1);
    clock.advance(0.1);
    QTRY_COMPARE(server.requests.size(), 2);
    QTRY_VERIFY(dueIn(clock, 20));
    QCOMPARE(clock.scheduledCount(), 1);
    clock.advance(19.9);
    QCOMPARE(server.requests.size(), 2);

    // A question while none answers looks at once, the last look being old enough.
    Outcome outcome;
    model.respond(QStringLiteral("Sort things."), QStringLiteral("App: Editor"), verdictForm,
                  Options{true},
                  [&outcome](const std::optional<QJsonObject>& content, const QString& error) {
                      ++outcome.calls;
                      outcome.content = content;
                      outcome.error = error;
                  });
    QCOMPARE(outcome.calls, 1); // unanswered this time
    server.models = QStringList{QStringLiteral("tiny-model")};
    QTRY_VERIFY(model.isAvailable());
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(log.lines.size(), 1); // the failed looks were said once

    // While it answers, nobody looks again.
    QTRY_COMPARE(clock.scheduledCount(), 0);
    clock.advance(3600);
    QCOMPARE(server.requests.size(), 3);
}

void LocalServerLanguageModelTest::aServerThatGoesAwayIsLookedForAgain()
{
    SteppedClock clock;
    LocalServerLanguageModel model{clock};
    auto server = std::make_unique<ScriptedModelServer>();
    QVERIFY(server->listen());
    const QString address = server->address();
    model.setServer(address, QString());
    QTRY_VERIFY(model.isAvailable());
    QSignalSpy changed(&model, &LanguageModel::availabilityChanged);
    const auto ask = [&model] {
        auto outcome = std::make_shared<Outcome>();
        model.respond(QStringLiteral("Sort things."), QStringLiteral("App: Editor"), verdictForm,
                      Options{true},
                      [outcome](const std::optional<QJsonObject>& content, const QString& error) {
                          ++outcome->calls;
                          outcome->content = content;
                          outcome->error = error;
                      });
        return outcome;
    };

    // The server ends: the next question can't connect, and the model is unavailable.
    server.reset();
    ModelLog log;
    const auto lost = ask();
    QTRY_COMPARE(lost->calls, 1);
    QVERIFY2(lost->error.startsWith(QStringLiteral("The language model server can't be reached")),
             qPrintable(lost->error));
    QVERIFY(!model.isAvailable());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(log.lines.size(), 1);
    // Questions meanwhile fail at once, without a connection each.
    const auto meanwhile = ask();
    QCOMPARE(meanwhile->calls, 1);
    QCOMPARE(meanwhile->error, QStringLiteral("No language model server is available"));

    // It comes back on its address: the look a few seconds on finds it.
    ScriptedModelServer back;
    QVERIFY(back.listen(QUrl(address).port()));
    QTRY_VERIFY(dueIn(clock, LocalServerLanguageModel::firstRetry));
    clock.advance(LocalServerLanguageModel::firstRetry);
    QTRY_VERIFY(model.isAvailable());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(back.requests.size(), 1);
    QCOMPARE(back.requests[0].path, QStringLiteral("/v1/models"));
}

void LocalServerLanguageModelTest::onlyHttpsStartsQtsNetworkThreadAndOnlyWhileAsking()
{
    // Plain http is spoken without it, the look and a question alike.
    Rig rig;
    rig.server.stallModels = true;
    rig.model.setServer(rig.server.address(), QString());
    QTRY_COMPARE(rig.server.requests.size(), 1);
    QCOMPARE(networkThreads(), 0);
    rig.clock.advance(LocalServerLanguageModel::probeTimeout);
    rig.server.stallModels = false;
    rig.connectToServer();
    rig.server.stall();
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(rig.server.chats().size(), 1);
    QCOMPARE(networkThreads(), 0);
    rig.clock.advance(LocalServerLanguageModel::requestTimeout);
    QCOMPARE(outcome->calls, 1);

    // A server on https is looked for through Qt's network access, whose thread goes again once
    // the look has ended. (The scripted server speaks no TLS: the look waits for its answer.)
    QString secure = rig.server.address();
    secure.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    rig.model.setServer(secure, QString());
    QTRY_COMPARE(networkThreads(), 1);
    rig.clock.advance(LocalServerLanguageModel::probeTimeout);
    QTRY_COMPARE(networkThreads(), 0);
    QVERIFY(!rig.model.isAvailable());
}

void LocalServerLanguageModelTest::aServerOfAnotherUserIsSentNothing_data()
{
    // Where another user's socket listens; the model's own server is on 127.0.0.1.
    QTest::addColumn<QString>("listener");
    QTest::addColumn<bool>("sixOnly"); // in the IPv6 table
    QTest::newRow("the same address") << "127.0.0.1" << false;
    QTest::newRow("every IPv4 address") << "0.0.0.0" << false;
    QTest::newRow("every address, IPv6 and IPv4") << "::" << true;
    QTest::newRow("the IPv4 address mapped to IPv6") << "::ffff:127.0.0.1" << true;
}

void LocalServerLanguageModelTest::aServerOfAnotherUserIsSentNothing()
{
    QFETCH(QString, listener);
    QFETCH(bool, sixOnly);
    Rig rig;
    SocketTables tables;
    rig.model.socketTables = tables.path();
    const quint16 port = quint16(QUrl(rig.server.address()).port());
    const quint32 self = ::geteuid();
    const QByteArray other = SocketTables::line(1, QHostAddress(listener), port, self + 1);
    // Sockets of other ports and other states are no matter.
    const QByteArray elsewhere = SocketTables::line(0, QHostAddress(listener), port + 1, self + 1);
    if (sixOnly)
        tables.write({}, {elsewhere, other});
    else
        tables.write({elsewhere, other}, {});

    ModelLog log;
    QSignalSpy changed(&rig.model, &LanguageModel::availabilityChanged);
    rig.model.setServer(rig.server.address(), QString());
    QTRY_VERIFY(!rig.model.problem().isEmpty());
    QVERIFY2(rig.model.problem().contains(QStringLiteral("belongs to another user")),
             qPrintable(rig.model.problem()));
    QVERIFY(!rig.model.isAvailable());
    const auto outcome = rig.ask(QStringLiteral("App: Editor"));
    QTRY_COMPARE(outcome->calls, 1);
    QVERIFY(!outcome->content);
    // Looked for again later, and still refused: the server never heard a word.
    QTRY_VERIFY(rig.clock.scheduledCount() > 0);
    rig.clock.advance(LocalServerLanguageModel::firstRetry);
    QTest::qWait(100);
    QCOMPARE(rig.server.requests.size(), 0);
    QVERIFY(!rig.model.problem().isEmpty());
    QVERIFY(log.lines.join(u'\n').contains(QStringLiteral("belongs to another user")));

    // The user's own server on the port: the next look finds it.
    tables.write({SocketTables::line(0, QHostAddress(QStringLiteral("127.0.0.1")), port, self)},
                 {});
    QTRY_VERIFY(rig.clock.scheduledCount() > 0);
    rig.clock.advance(LocalServerLanguageModel::longestRetry);
    QTRY_VERIFY(rig.model.isAvailable());
    QCOMPARE(rig.model.problem(), QString());
    QVERIFY(changed.count() >= 2);
}

void LocalServerLanguageModelTest::aListenerOfAnotherUserIsFoundInTheKernelsTable()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to listen as another user");
    // A child that listens on a loopback port as the user "nobody" and counts the connections
    // it takes until told to end.
    int portPipe[2];
    int endPipe[2];
    QVERIFY(::pipe(portPipe) == 0 && ::pipe(endPipe) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(portPipe[0]);
        ::close(endPipe[1]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(listener, 4) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ::_exit(101);
        const quint16 port = ntohs(address.sin_port);
        if (::write(portPipe[1], &port, sizeof port) != sizeof port)
            ::_exit(102);
        int taken = 0;
        for (;;) {
            pollfd waiting[2] = {{listener, POLLIN, 0}, {endPipe[0], POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0)
                continue;
            if (waiting[1].revents)
                ::_exit(taken);
            if (waiting[0].revents && ::accept(listener, nullptr, nullptr) >= 0)
                ++taken;
        }
    }
    ::close(portPipe[1]);
    ::close(endPipe[0]);
    quint16 port = 0;
    const bool gotPort = ::read(portPipe[0], &port, sizeof port) == sizeof port;
    ::close(portPipe[0]);

    SteppedClock clock;
    std::optional<LocalServerLanguageModel> model;
    model.emplace(clock);
    if (gotPort) {
        model->setServer(QStringLiteral("http://127.0.0.1:%1/v1").arg(port), QString());
        (void)QTest::qWaitFor([&] { return !model->problem().isEmpty(); }, 10000);
    }
    const QString problem = model->problem();
    model.reset();
    ::close(endPipe[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(gotPort);
    QVERIFY2(problem.contains(QStringLiteral("belongs to another user")), qPrintable(problem));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // no connection came
}

QTEST_GUILESS_MAIN(LocalServerLanguageModelTest)
#include "LocalServerLanguageModelTest.moc"
