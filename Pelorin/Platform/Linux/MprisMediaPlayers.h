#pragma once

#include "Pelorin/Platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariantMap>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The session's MPRIS players: every `org.mpris.MediaPlayer2.*` name on the session bus, heard
// through `PropertiesChanged` and `NameOwnerChanged`, asked with asynchronous `GetAll` calls (no
// call blocks the main thread). A player's id is its bus name. What a player sends is cut to
// bounds before it is kept. At most `playerBound` players are followed; the ones past that wait
// (up to `waitingBound` of them), are asked once what they do, and one that plays takes the
// place of a followed one that doesn't. A followed player that quits makes room for the first
// one waiting.
class MprisMediaPlayers final : public MediaPlayers {
    Q_OBJECT
public:
    static constexpr int playerBound = 32;
    static constexpr int waitingBound = 512;

    explicit MprisMediaPlayers(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~MprisMediaPlayers() override;

    void watch() override;
    QStringList players() const override { return m_order; }
    QString appID(const QString& player) const override;
    void ask(const QString& player, std::function<void(std::optional<Report>)> reply) override;
    void send(const QString& player, Command command, std::function<void(bool)> reply) override;

    // A report from a player's properties (the Player interface's GetAll, or what changed of it
    // over `last`).
    static Report reportFrom(const QString& player, const QVariantMap& properties, const Report& last);

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    struct Known {
        QString owner;
        QString appID;
        Report last;
        bool heard = false;
    };

    void add(const QString& player, const QString& owner);
    void follow(const QString& player, const QString& owner);
    void wait(const QString& player, const QString& owner);
    void promote(const QString& player);
    void forget(const QString& player);
    void remove(const QString& player);
    void getAll(const QString& player, std::function<void(std::optional<QVariantMap>)> reply);
    void readAll(const QString& player);
    void take(const QString& player, const Report& report);

    QDBusConnection m_bus;
    bool m_watching = false;
    QStringList m_order;
    QHash<QString, Known> m_known;
    // Players not followed for now, with their owners, in the order they came.
    QList<QPair<QString, QString>> m_waiting;
};
