#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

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

    bool listen();
    // "http://127.0.0.1:<port>/v1"
    QString address() const;

    // Answers the next chat request with a completion whose message is `content`.
    void answer(const QString& content);
    // Answers the next chat request with this status, body and extra header lines.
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
    void serve(QTcpSocket* socket);
    static void send(QTcpSocket* socket, int status, const QByteArray& body,
                     const QByteArray& headers = {});

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<Step> m_script;
};
