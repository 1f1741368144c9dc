#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The music players of the session: what each plays, told as it changes, and the play/pause,
// next and previous commands. A player is named by an id of the platform's own (stable while it
// runs). Main thread only.
class MediaPlayers : public QObject {
    Q_OBJECT
public:
    enum class Command { playPause, next, previous };

    // What one player says it plays. `state` is "playing", "paused" or "stopped" (any other text
    // the player sends, in lower case).
    struct Report {
        QString player;
        std::optional<QString> title;
        QString artist;
        QString state;
        // The cover the player names, as it names it (any scheme), or empty.
        QString artUrl;
        bool operator==(const Report&) const = default;
    };

    using QObject::QObject;

    // Starts listening: every player already running reports, then each change reports.
    virtual void watch() = 0;
    // The players running now, in the order they came.
    virtual QStringList players() const = 0;
    // The desktop-file id of a player's app, or empty when it names none.
    virtual QString appID(const QString& player) const = 0;
    // Asks a player for its song now; answers on the main thread, none when it can't tell.
    virtual void ask(const QString& player, std::function<void(std::optional<Report>)> reply) = 0;
    // Sends a command; answers whether the player took it.
    virtual void send(const QString& player, Command command, std::function<void(bool)> reply) = 0;

Q_SIGNALS:
    void reported(const MediaPlayers::Report& report);
    void quit(const QString& player);
    void playersChanged();
};
