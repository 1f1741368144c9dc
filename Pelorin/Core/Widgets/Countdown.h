#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

class Defaults;

// The countdown widget's model: one target day with a title, kept in the user defaults
// ("countdownTitle", "countdownDate"), and the calendar sums the card draws: whole days to the
// target, and how much of the current day, week, month or year has gone. Days follow the time
// zone of the date asked about, so a day on which the clocks change lasts 23 or 25 hours; weeks
// start on the locale's first day of the week. Main thread only.
class Countdown final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY dateChanged)

public:
    enum class Unit { day, weekOfYear, month, year };

    explicit Countdown(Defaults& defaults, QObject* parent = nullptr);
    ~Countdown() override;

    const QString& title() const { return m_title; }
    // Stores the text every time; tells only when it changed.
    void setTitle(const QString& title);
    const std::optional<QDateTime>& date() const { return m_date; }
    bool hasDate() const { return m_date.has_value(); }
    // Stores the date every time (none removes it); tells only when it changed.
    void setDate(const std::optional<QDateTime>& date);

    // Whole calendar days from the day of `at` to the target's day: 0 on the day, negative
    // after it; none without a target.
    std::optional<qint64> daysLeft(const QDateTime& at) const;
    // The fraction of the `unit` holding `at` that has gone, 0 to 1.
    static double progress(Unit unit, const QDateTime& at, const QLocale& locale = QLocale());

    // The start of `day` in the zone of `like`.
    static QDateTime startOfDay(QDate day, const QDateTime& like);

Q_SIGNALS:
    void titleChanged();
    void dateChanged();

private:
    Defaults& m_defaults;
    QString m_title;
    std::optional<QDateTime> m_date;
};
