#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AIUsage;

// What the AI usage card and its details show of the coding agent's usage at a moment (`now`,
// which the views move at each minute's turn): the face to draw, today's tokens, the day's curve,
// the five-hour window with the time left until it resets, and the details' figures and models.
// Reads the hub's usage model and follows its changes; keeps nothing of its own. Main thread only.
class AIUsageFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* usage READ usageObject WRITE setUsage NOTIFY usageChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)

    // "reading" before the first read, "noLogs" without any log, else "data".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    // The set-up face's words: "Reading…" or "No Claude Code yet".
    Q_PROPERTY(QString setupAction READ setupAction NOTIFY changed)
    // "Claude Code: 3.6M tokens in 42 responses today".
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // Today's tokens in short: "3.6M".
    Q_PROPERTY(QString tokens READ tokens NOTIFY changed)
    // The running totals of today's hours, for the large card's curve.
    Q_PROPERTY(QVariantList chart READ chart NOTIFY changed)
    // A window is open at `now`.
    Q_PROPERTY(bool windowActive READ windowActive NOTIFY changed)
    // The share of the open window gone, 0 … 1.
    Q_PROPERTY(double windowProgress READ windowProgress NOTIFY changed)
    // The ring's words: "3h", "59m".
    Q_PROPERTY(QString ringText READ ringText NOTIFY changed)
    // "Five-hour window resets in 3h 40m".
    Q_PROPERTY(QString ringHelp READ ringHelp NOTIFY changed)
    // The window's tokens in short.
    Q_PROPERTY(QString windowTokens READ windowTokens NOTIFY changed)
    // "resets in 3h 40m".
    Q_PROPERTY(QString resetsText READ resetsText NOTIFY changed)
    // What the face shows, in words.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

    // The details' figures, in full with grouping: { label, value } each.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    // "13:00 – 18:00".
    Q_PROPERTY(QString windowTimes READ windowTimes NOTIFY changed)
    // "2.3M tokens in 37 responses · resets in 1h 5m".
    Q_PROPERTY(QString windowLine READ windowLine NOTIFY changed)
    // The four models that used the most today: { name, tokens } each.
    Q_PROPERTY(QVariantList modelRows READ modelRows NOTIFY changed)

public:
    explicit AIUsageFace(QObject* parent = nullptr);
    ~AIUsageFace() override;

    QObject* usageObject() const;
    void setUsage(QObject* usage);
    QDateTime now() const;
    void setNow(const QDateTime& now);

    QString state() const;
    QString setupAction() const;
    QString help() const;
    QString tokens() const;
    QVariantList chart() const;
    bool windowActive() const { return windowOpenAt(now()); }
    double windowProgress() const;
    QString ringText() const;
    QString ringHelp() const;
    QString windowTokens() const;
    QString resetsText() const;
    QString summary() const;
    QVariantList figures() const;
    QString windowTimes() const;
    QString windowLine() const;
    QVariantList modelRows() const;

    // Whether the summary's window is still open at `date`.
    Q_INVOKABLE bool windowOpenAt(const QDateTime& date) const;
    // Asks the model for a read (a click that opens the details).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void usageChanged();
    void changed();

private:
    // Seconds until the window resets, never below 0; 0 without a window.
    double left() const;

    QPointer<AIUsage> m_usage;
    QMetaObject::Connection m_watch;
    QDateTime m_now;
};
