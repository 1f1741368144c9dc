#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/AgentPings.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DockViewModel;

// What the ping card shows of the coding agent's waiting pings: the newest session (its project,
// its title and how long ago it finished, worked out when the pings change) and how many more
// wait, and where "Open", "OK" and the pointer's hover go. A card made for one session
// (`cardKey`) keeps showing it while it leaves, after the pings went or a newer session came
// first, and reports hovering only while its session is the newest. Main thread only.
class PingCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    // Pings wait (for a keyed card: its session is the newest).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The newest ping's session; empty while none waits.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QString project READ project NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    // The agent's desktop app's icon; empty when it isn't installed (the card shows a symbol).
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY changed)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    explicit PingCardModel(QObject* parent = nullptr);

    // The card's colour, the fallback symbol's and the "Open" button's fill.
    static QColor claudeOrange();
    // The second line for `ping`, the newest of `count` pings: its title, when it finished
    // (seen from `now`) and how many more wait, joined by " · ".
    static QString subtitle(const AgentPings::Ping& ping, qsizetype count, const QDateTime& now);
    // What a screen reader says of the card.
    static QString accessibleName(const QString& project, const QString& subtitle);

    bool shown() const;
    bool wanted() const override { return shown(); }
    QString wantedKey() const override { return key(); }
    QString key() const;
    QString project() const;
    const QString& subtitle() const { return m_subtitle; }
    QString accessibleName() const;
    QString iconSource() const;
    QColor color() const { return claudeOrange(); }
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // "Open": every ping goes and the shown session's app comes to the front.
    Q_INVOKABLE void open();
    // "OK": every ping goes.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void hoveredChanged();

private:
    AgentPings* source() const;
    // Whether the newest ping is the one this card shows.
    bool isOwnPing() const;
    void attach(DockViewModel* dock) override;
    void refresh() override;

    // What the card shows: its ping, kept while the card leaves.
    std::optional<AgentPings::Ping> m_shown;
    QString m_subtitle;
    bool m_hovered = false;
};
