#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Widgets/ContextFace.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the today card and its details show of the day: the time in the modes without a daily
// budget ("focused"), the modes worked in most with their budgets, the bar of time per mode, one
// row per mode for the details and the drifts stopped today. Reads the drift budget, the session
// recap and the mode list of the context's place and follows their changes; keeps no timer and
// no state of its own. Main thread only.
class TodayFace : public ContextFace {
    Q_OBJECT
    QML_ELEMENT
    // The size the card lays out at ("small", "medium", "large"): it picks the eyebrow.
    Q_PROPERTY(QString size READ size WRITE setSize NOTIFY changed)

    // Seconds today in the modes without a budget.
    Q_PROPERTY(double focused READ focused NOTIFY changed)
    // The small face's figure: "42m", or "1:05" from an hour on.
    Q_PROPERTY(QString bigNumber READ bigNumber NOTIFY changed)
    // "1h 5m".
    Q_PROPERTY(QString focusedText READ focusedText NOTIFY changed)
    // "1h 5m in your modes today".
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // "Today", "Today · 3 stopped" or, large, "Focused today".
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    // The large face's list, at most three: { name, color, trailing } each.
    Q_PROPERTY(QVariantList topRows READ topRows NOTIFY changed)
    // Every mode in engine order for the bar: { color, share } each, the share of the day's time
    // (0 for a mode without time, which draws no segment).
    Q_PROPERTY(QVariantList bar READ bar NOTIFY changed)
    // The details' rows, every mode in engine order:
    // { name, symbol, color, time, fraction, budgetLine } each (budgetLine empty without a budget).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // What the face shows, in words: "1:05 focused", "Today · 1h 5m focused", and, large, the
    // top modes after it ("Focused today · 1h 5m · Writing 1h 5m · Social used up").
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // "1 drift stopped", "0 drifts stopped".
    Q_PROPERTY(QString stoppedLine READ stoppedLine NOTIFY changed)

public:
    explicit TodayFace(QObject* parent = nullptr);
    ~TodayFace() override;

    const QString& size() const { return m_size; }
    void setSize(const QString& size);

    double focused() const;
    QString bigNumber() const { return bigNumber(focused()); }
    QString focusedText() const;
    QString help() const;
    QString eyebrow() const { return eyebrow(m_size, stoppedToday()); }
    QVariantList topRows() const;
    QVariantList bar() const;
    QVariantList rows() const;
    QString stoppedLine() const { return stoppedLine(stoppedToday()); }
    QString summary() const;

    // The seconds of the modes whose budget is exactly 0, added up (a missing id counts 0).
    static double focused(const QList<Mode>& modes, const QHash<QString, double>& inMode);
    // The modes with a minute or more today or with a budget, most time first; equal times keep
    // the engine's order.
    static QList<Mode> topModes(const QList<Mode>& modes, const QHash<QString, double>& inMode);
    // A budgeted mode's state on the large face: "used up", or "12m left"; none without a budget.
    static std::optional<QString> budgetText(const Mode& mode, const QHash<QString, double>& used);
    static QString bigNumber(double focused);
    static QString eyebrow(const QString& size, int stopped);
    // Each mode's part of the day's time (the sum of all the modes' seconds, at least 1).
    static QList<double> shares(const QList<Mode>& modes, const QHash<QString, double>& seconds);
    // A segment's width in a bar `width` wide: its share of it, and never under 3 points; none
    // for a mode without time.
    Q_INVOKABLE static double segmentWidth(double share, double width);
    // Each mode's time as a part of the busiest mode's time (which is at least 1 second).
    static QList<double> fractions(const QList<Mode>& modes, const QHash<QString, double>& inMode);
    // The details' budget line: "12m of 30m budget used", "Today's 30m are used up"; empty
    // without a budget.
    static QString budgetLine(const Mode& mode, const QHash<QString, double>& used);
    static QString stoppedLine(int stopped);

Q_SIGNALS:
    void changed();

private:
    void placeChanged() override { watch(); }
    void watch();
    QList<Mode> modes() const;
    QHash<QString, double> inMode() const;
    QHash<QString, double> used() const;
    int stoppedToday() const;

    QString m_size = QStringLiteral("medium");
};
