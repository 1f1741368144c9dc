#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QIODevice;

// A model server on the loopback interface that speaks just enough HTTP/1.1 for the chat
// completions interface: it lists `models` at GET /v1/models and answers each POST to
// /v1/chat/completions with the next scripted reply, recording every request it gets. A warm-up
// (a request for one token) is answered at once and takes no scripted reply.
class ScriptedModelServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QString path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonObject json() const;
    };

    ScriptedModelServer();

    // On `port` of the loopback address; 0: any free one.
    bool listen(quint16 port = 0);
    // "http://127.0.0.1:<port>/v1"
    QString address() const;
    // Listens on a Unix socket at `path` as well.
    bool listenOnSocket(const QString& path);

    // Answers the next chat request with a completion whose message is `content`.
    void answer(const QString& content);
    // Answers the next chat request with this status, body and extra header lines (given a
    // "Transfer-Encoding" line, the body is sent as it is, without a length).
    void reply(int status, const QByteArray& body, const QByteArray& headers = {});
    // Never answers the next chat request; its connection stays open.
    void stall();
    // Closes the next chat request's connection without a word.
    void hangUp();

    // The chat requests so far, oldest first.
    QList<Request> chats() const;

    QStringList models{QStringLiteral("tiny-model")}; // empty: no model list (404)
    bool stallModels = false;                         // the model list is never sent
    QList<Request> requests;

private:
    struct Step {
        enum class Kind { reply, stall, hangUp } kind = Kind::reply;
        int status = 200;
        QByteArray body;
        QByteArray headers;
    };
    void accept(QIODevice* socket);
    void serve(QIODevice* socket);
    static void send(QIODevice* socket, int status, const QByteArray& body,
                     const QByteArray& headers = {});
    static void close(QIODevice* socket, bool abruptly);

    QTcpServer m_server;
    QLocalServer m_socketServer;
    QHash<QIODevice*, QByteArray> m_pending;
    QList<Step> m_script;
};
