#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the recap card shows of a finished stretch in a mode: its length and mode, a row of small
// statistics and the intention finished in it; a click anywhere closes it. In the dock's card
// slot a card made for one recap (`cardKey`) keeps showing it while it leaves, after the recap
// went or was replaced, and reports hovering only while its recap is the one held. Without a
// key it follows whatever recap is held, which tells the card slot when the card is wanted.
// Main thread only.
class RecapCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    // A recap is held (for a keyed card: its own).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The identity of the recap held; empty while none is.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    // "25 min in Writing".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // The top of the badge's gradient; its bottom is `color`.
    Q_PROPERTY(QColor badgeTop READ badgeTop NOTIFY changed)
    // The statistics: maps with "symbol" and "text".
    Q_PROPERTY(QVariantList stats READ statList NOTIFY changed)
    // The finished intention as shown (long ones shortened); empty when there is none.
    Q_PROPERTY(QString intention READ intention NOTIFY changed)
    // What a screen reader says of it: "Finished " and the whole intention.
    Q_PROPERTY(QString intentionDescription READ intentionDescription NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    struct Stat {
        QString symbol;
        QString text;
        bool operator==(const Stat&) const = default;
    };

    explicit RecapCardModel(QObject* parent = nullptr);
    ~RecapCardModel() override;

    bool shown() const;
    bool wanted() const override { return shown(); }
    QString wantedKey() const override { return key(); }
    QString key() const;
    QString title() const;
    QString symbol() const;
    QColor color() const;
    QColor badgeTop() const;
    QVariantList statList() const;
    QString intention() const;
    QString intentionDescription() const;
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // A click anywhere on the card: the recap goes at once.
    Q_INVOKABLE void close();

    // The rules, as pure functions.
    // "2 min", "59 min", "1 h", "1 h 1 min": whole minutes, cut toward zero.
    static QString duration(double seconds);
    // The drift statistic (if any), then the word statistic (if any).
    static QList<Stat> stats(const SessionRecap::Card& card);
    // An intention of 45 characters or more: its first 43, trimmed, and "…"; else it whole.
    static QString shortIntention(const QString& intention);

Q_SIGNALS:
    void hoveredChanged();

private:
    // Whether the recap held is the one this card shows.
    bool isOwnCard() const;
    const std::optional<SessionRecap::Card>& held() const;
    void attach(DockViewModel* dock) override;
    void refresh() override;

    QPointer<SessionRecap> m_recap;
    // What the card shows: its recap, kept while the card leaves.
    std::optional<SessionRecap::Card> m_shown;
    bool m_hovered = false;
};
