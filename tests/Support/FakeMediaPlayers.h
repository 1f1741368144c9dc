#pragma once

#include "Pelorin/Platform/MediaPlayers.h"

#include <QHash>
#include <QList>

// Music players that a test scripts: `running` and `appIDs` are what the players say; a test
// emits `reported` and `quit` itself. Asks and sends wait until `settle()`, which answers asks from
// `answers` (none for a player without one) and sends with `takesCommands`.
class FakeMediaPlayers final : public MediaPlayers {
    Q_OBJECT
public:
    void watch() override { ++watchCalls; }
    QStringList players() const override { return running; }
    QString appID(const QString& player) const override { return appIDs.value(player); }
    void ask(const QString& player, std::function<void(std::optional<Report>)> reply) override
    {
        asked.append(player);
        m_pending.append([this, player, reply] {
            if (reply)
                reply(answers.contains(player) ? std::optional<Report>(answers.value(player)) : std::nullopt);
        });
    }
    void send(const QString& player, Command command, std::function<void(bool)> reply) override
    {
        sent.append({player, command});
        m_pending.append([this, reply] {
            if (reply)
                reply(takesCommands);
        });
    }

    void settle()
    {
        while (!m_pending.isEmpty())
            m_pending.takeFirst()();
    }

    // Tells a report the way a player's change arrives.
    void tell(const QString& player, const std::optional<QString>& title, const QString& artist,
              const QString& state, const QString& artUrl = QString())
    {
        Q_EMIT reported(Report{player, title, artist, state, artUrl});
    }

    QStringList running;
    QHash<QString, QString> appIDs;
    QHash<QString, Report> answers;
    bool takesCommands = true;
    QStringList asked;
    QList<QPair<QString, Command>> sent;
    int watchCalls = 0;

private:
    QList<std::function<void()>> m_pending;
};
