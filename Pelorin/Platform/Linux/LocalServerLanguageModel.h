#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/LanguageModel.h"
#include "Pelorin/Platform/Linux/LocalHttpExchange.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The language model of a model server that the user runs on this machine and that offers the
// common chat-completions interface with answers held to a JSON schema (llama.cpp's server,
// Ollama and the like). Only an address on this machine's loopback interface or a Unix socket is
// used; redirects are not followed and no key is sent. The server counts as available once it
// lists its models, asked when the address is set, and unavailable again when a request can't
// connect to it; each question is one request, ended by a time-out when the server takes too long.
// A server on a TCP port is sent nothing, not even the look for its models, unless the socket
// listening there belongs to the user running Pelorin: on a machine shared by several users any
// of them could listen on the port.
class LocalServerLanguageModel final : public LanguageModel {
    Q_OBJECT
public:
    // A question that has no answer after this long fails.
    static constexpr double requestTimeout = 30;
    // A server that doesn't list its models within this long counts as absent.
    static constexpr double probeTimeout = 5;
    // While no server answers, it is looked for again after this long, doubling up to the most.
    static constexpr double firstRetry = 5;
    static constexpr double longestRetry = 300;
    // A question asked while no server answers looks for one at once, unless the last look began
    // less than this long ago.
    static constexpr double freshProbe = firstRetry;
    // A reply larger than this is no answer of ours.
    static constexpr qint64 maxReplySize = 1 << 20;

    explicit LocalServerLanguageModel(Clock& clock, QObject* parent = nullptr);
    ~LocalServerLanguageModel() override;

    bool isAvailable() const override { return m_available; }
    QString problem() const override { return m_problem; }
    // Takes http or https on a loopback address or "localhost", or "unix:" and the absolute path
    // of a Unix socket. Refuses any other address (with a log line, and then stays unavailable),
    // and one that carries a user name or password.
    void setServer(const QString& address, const QString& modelName) override;
    void prewarm(const QString& instructions) override;
    void respond(const QString& instructions, const QString& prompt, const Schema& schema,
                 const Options& options, Reply reply) override;
    void respond(const QString& instructions, const QString& prompt, const Options& options,
                 TextReply reply) override;

    // The JSON schema of `schema` and the line that shows it to the model.
    static QByteArray jsonSchema(const Schema& schema);
    static QString schemaNote(const Schema& schema);
    // The properties of `schema` read from the model's text; none when it is not one JSON object
    // with exactly those properties, of their types, each choice one of its list.
    static std::optional<QJsonObject> readAnswer(const QString& text, const Schema& schema);

    // The folder of the kernel's tables of TCP sockets, where the owner of the server's port is
    // looked up before each request ("/proc/net"; tests give a folder of their own tables).
    QString socketTables = QStringLiteral("/proc/net");

private:
    // Ends once with the body of a 200 reply, or with none and the reason.
    using Finished =
        std::function<void(const std::optional<QByteArray>& body, const QString& error)>;

    void probe();
    void probeAgainLater();
    // A question is wanted while no server answers: look for one now if the last look is old.
    void probeIfStale();
    void setAvailable(bool available);
    // A request found no server where one answered: it is unavailable until a look finds it.
    void serverGone();
    // Checks first, off the main thread, that a server on a TCP port is the user's own.
    void send(const QString& path, const QByteArray& body, double timeout, Finished finished);
    void transmit(const QString& path, const QByteArray& body, double timeout, Finished finished);
    void setProblem(const QString& problem);
    // The network access for a server on https, made when a request first needs it.
    QNetworkAccessManager& network();
    // A request through it ended: it goes when none is left.
    void requestEnded();
    QByteArray chatBody(const QString& system, const QString& prompt, const Options& options,
                        const QByteArray& responseFormat, int maxTokens) const;
    void chat(const QString& system, const QString& prompt, const Options& options,
              const QByteArray& responseFormat,
              std::function<void(const std::optional<QString>&, const QString&)> done);

    Clock& m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_requestsUnderWay = 0; // through m_network
    QUrl m_base;           // the server's address; empty when none was set or it was refused
    LocalHttpExchange::Server m_plain; // of a server spoken to without Qt's network access
    // The addresses and port of a server on TCP, whose listener's owner is checked.
    QList<QHostAddress> m_tcpAddresses;
    quint16 m_tcpPort = 0;
    QString m_problem;
    SerialQueue m_ownerCheck{QStringLiteral("app.pelorin.languagemodel")};
    QString m_modelName;   // as set; empty: the server's own
    QString m_serverModel; // the first model the server lists
    bool m_available = false;
    quint64 m_generation = 0; // of the server setting: answers for an earlier one are dropped
    Clock::Handle m_retry;      // the next look for a server, while none answers
    double m_retryDelay = firstRetry;
    std::optional<double> m_lastProbe; // when the last look began, on the clock's uptime
    bool m_probing = false;
};
