#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Countdown;

// What the countdown card and its popover show at a moment (`now`, which the views move at each
// minute's turn): the days to the target or since it, or without a target how much of the day has
// gone; the day, week, month and year lines; and the edits the popover makes. Main thread only.
class CountdownFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* countdown READ countdownObject WRITE setCountdown NOTIFY countdownChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)

    Q_PROPERTY(bool hasDate READ hasDate NOTIFY changed)
    // The days to the target (negative after it); undefined without one.
    Q_PROPERTY(QVariant days READ days NOTIFY changed)
    // The share of today gone, and it as a whole percentage.
    Q_PROPERTY(double dayProgress READ dayProgress NOTIFY changed)
    Q_PROPERTY(int dayPercent READ dayPercent NOTIFY changed)
    Q_PROPERTY(double weekProgress READ weekProgress NOTIFY changed)
    Q_PROPERTY(double yearProgress READ yearProgress NOTIFY changed)
    // The title, or "Countdown" when it is empty.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // Small face: the figure (empty on the day itself, which shows a symbol) and its label.
    Q_PROPERTY(QString smallFigure READ smallFigure NOTIFY changed)
    Q_PROPERTY(QString smallLabel READ smallLabel NOTIFY changed)
    // Medium and large faces: the eyebrow, the figure and the words after it.
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString figure READ figure NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The date tile of a medium face: the short month in capitals over the day of the month.
    Q_PROPERTY(QString tileMonth READ tileMonth NOTIFY changed)
    Q_PROPERTY(QString tileDay READ tileDay NOTIFY changed)
    // The symbol in the ring of a medium face without a target.
    Q_PROPERTY(QString daySymbol READ daySymbol NOTIFY changed)
    // The popover's rows: { label, progress, percent } for today, this week, month and year.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The target's day, or today without one: the day the picker shows. Months count from 1.
    Q_PROPERTY(int shownYear READ shownYear NOTIFY changed)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY changed)
    Q_PROPERTY(int shownDay READ shownDayOfMonth NOTIFY changed)

public:
    explicit CountdownFace(QObject* parent = nullptr);
    ~CountdownFace() override;

    QObject* countdownObject() const;
    void setCountdown(QObject* countdown);
    QDateTime now() const;
    void setNow(const QDateTime& now);

    bool hasDate() const;
    QVariant days() const;
    double dayProgress() const;
    int dayPercent() const;
    double weekProgress() const;
    double yearProgress() const;
    QString name() const;
    QString help() const;
    QString smallFigure() const;
    QString smallLabel() const;
    QString eyebrow() const;
    QString figure() const;
    QString caption() const;
    QString tileMonth() const;
    QString tileDay() const;
    QString daySymbol() const;
    QVariantList rows() const;
    QDate shownDay() const;
    int shownYear() const { return shownDay().year(); }
    int shownMonth() const { return shownDay().month(); }
    int shownDayOfMonth() const { return shownDay().day(); }

    // A whole percentage of a share: truncated toward zero.
    static int percent(double fraction);

    // The picker: counts down to the start of the chosen day.
    void chooseDay(const QDate& day);
    Q_INVOKABLE void chooseDay(int year, int month, int day) { chooseDay(QDate(year, month, day)); }
    Q_INVOKABLE void setTitle(const QString& title);
    // Clears the date, then the title.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void countdownChanged();
    void changed();

private:
    QPointer<Countdown> m_countdown;
    QList<QMetaObject::Connection> m_watches;
    QDateTime m_now;
};
