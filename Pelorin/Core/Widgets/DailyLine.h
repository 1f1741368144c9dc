#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class Defaults;

// The daily-line widget's model: one line a day from a built-in table of words, writing prompts
// or quotations, picked by the date alone, and further lines of the same table for today on
// request. The kind is kept in the user defaults; the lines asked for today are not. Main
// thread only.
class DailyLine final : public QObject {
    Q_OBJECT
    // The kind by its stored name: "word", "prompt" or "quote".
    Q_PROPERTY(QString kind READ kindName WRITE setKindName NOTIFY kindChanged)
    // Lines skipped on the skip day.
    Q_PROPERTY(int skip READ skip NOTIFY skipChanged)

public:
    enum class Kind { word, prompt, quote };
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& name);
    static const QList<Kind>& allKinds();

    // One row of a table: a word and its meaning, a prompt, or a quotation and its author.
    struct Line {
        QString text;
        std::optional<QString> detail;
        QString detailText() const { return detail.value_or(QString()); }
        bool hasDetail() const { return detail.has_value(); }
        bool operator==(const Line&) const = default;
    };

    DailyLine(Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~DailyLine() override;

    Kind kind() const { return m_kind; }
    // Stores the kind, also when it stays, and drops today's skipped lines.
    void setKind(Kind kind);
    QString kindName() const { return rawValue(m_kind); }
    // A name that is no kind is ignored.
    void setKindName(const QString& name);
    int skip() const { return m_skip; }
    int skipDay() const { return m_skipDay; }

    // The line to show on the day of `date` (in local time).
    Line line(const QDateTime& date) const;
    // Moves today's line one row on.
    Q_INVOKABLE void next();

    // A kind's table, in its fixed order.
    static QList<Line> lines(Kind kind);
    // The ordinal of the date's day in the Gregorian era: 1 for 1 January of year 1, one more
    // each day; 0 for an invalid date.
    static int dayNumber(const QDateTime& date);

Q_SIGNALS:
    void kindChanged();
    void skipChanged();

private:
    void setSkip(int skip);

    Defaults& m_defaults;
    Clock& m_clock;
    Kind m_kind = Kind::word;
    int m_skip = 0;
    int m_skipDay = 0;
};
