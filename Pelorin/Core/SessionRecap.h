#pragma once

#include "Pelorin/Core/Widgets/Intentions.h"
#include "Pelorin/Core/Widgets/WordCount.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class Defaults;

// Follows the stretch of time spent in one mode: drifts stopped and run on, words written. On
// leaving a mode after 2 minutes or more it shows a recap card of the stretch, which hides after
// 9 s unless the pointer rests on it. Also keeps today's count of stopped drifts. Main thread
// only.
class SessionRecap final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Card> card READ card NOTIFY cardChanged)
    Q_PROPERTY(int stoppedToday READ stoppedToday NOTIFY stoppedTodayChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    struct Card {
        QUuid id;
        QString modeName;
        QString symbol;
        QColor color;
        double duration = 0; // seconds
        int driftsStopped = 0;
        int drifts = 0;
        std::optional<int> words;
        std::optional<QString> intention;
        bool operator==(const Card&) const = default;
    };

    SessionRecap(const Mode& mode, Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~SessionRecap() override;

    const std::optional<Card>& card() const { return m_card; }
    int stoppedToday() const { return m_stoppedToday; }
    bool isHovered() const { return m_isHovered; }
    // Entering holds the card; leaving gives it 3 s more.
    void setIsHovered(bool hovered);

    // When the user last chose to stay at the gate in this stretch.
    std::optional<QDateTime> stayedAt;
    // Drifts of 20 s or more in this stretch.
    int drifts = 0;

    // Ends the stretch (with a card when it lasted 2 minutes or more) and starts one in `mode`.
    // `finished`: the intentions finished today; the card names the latest one finished in this
    // stretch for its mode (by the mode's id where the entry has one, else by its name).
    void modeChanged(const Mode& mode, const QList<Intentions::Done>& finished);
    // One stopped drift, for the stretch and for today.
    void countStopped();
    // One word-count reading: its growth over the last one of the same app counts, unless it
    // jumped by more than 100 words.
    void read(const WordCount::Reading& reading);
    // Removes the card at once.
    void dismiss();
    // A new calendar day began: today's count of stopped drifts starts again from 0 (the stored
    // count is left as it is; it names its own day).
    void dayChanged();

Q_SIGNALS:
    void cardChanged();
    void stoppedTodayChanged();
    void isHoveredChanged();

private:
    void setCard(const std::optional<Card>& card);
    void setStoppedToday(int count);
    void scheduleHide(double seconds);
    void startStretch(const Mode& mode);

    Defaults& m_defaults;
    Clock& m_clock;
    std::optional<Card> m_card;
    int m_stoppedToday = 0;
    bool m_isHovered = false;
    Mode m_mode;
    QDateTime m_started;
    int m_driftsStopped = 0;
    std::optional<int> m_words;
    std::optional<WordCount::Reading> m_lastReading;
    Clock::Handle m_hideTask;
};
