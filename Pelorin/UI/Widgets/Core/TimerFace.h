#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class PomodoroTimer;

// What the timer card and its popover show of the focus timer, at the timer's present moment:
// the countdown, the liquid's level, the labels, the cycle and the buttons' states, and the
// buttons' actions. The views call `refresh` once a second while a phase runs and they show.
// Main thread only.
class TimerFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* timer READ timerObject WRITE setTimer NOTIFY timerChanged)

    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    Q_PROPERTY(bool isBreak READ isBreak NOTIFY changed)
    // Seconds left, as "m:ss", and as whole minutes rounded up.
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)
    Q_PROPERTY(int minutes READ minutes NOTIFY changed)
    // The share of the phase still to go (1 while idle), and gone (undefined while idle).
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QVariant elapsed READ elapsed NOTIFY changed)
    // "Work · 2 of 4", under the phase's symbol.
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    // The cycle marks filled: the work phases done today, modulo 4.
    Q_PROPERTY(int marks READ marks NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed)
    Q_PROPERTY(QString playHelp READ playHelp NOTIFY changed)
    // The popover's title, main button, Skip's tooltip, Reset's state and today's count.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY changed)
    Q_PROPERTY(QString skipHelp READ skipHelp NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)

public:
    explicit TimerFace(QObject* parent = nullptr);
    ~TimerFace() override;

    QObject* timerObject() const;
    void setTimer(QObject* timer);

    bool running() const;
    bool paused() const;
    bool idle() const;
    bool isBreak() const;
    QString countdown() const;
    int minutes() const;
    double level() const;
    QVariant elapsed() const;
    QString label() const;
    int cycle() const;
    QString eyebrow() const;
    QString symbol() const;
    int marks() const;
    QString help() const;
    QString playSymbol() const;
    QString playHelp() const;
    QString title() const;
    QString mainTitle() const;
    QString skipHelp() const;
    bool canReset() const;
    QString doneText() const;

    // The colour of the phase on the card: the look's accent at work, a fixed green on breaks.
    Q_INVOKABLE QColor phaseColor(const QColor& accent) const;
    // The popover's tint: the mode's colour at work, the system green on breaks.
    Q_INVOKABLE QColor popoverTint(const QColor& modeColor) const;

    // The card's click and play button: pause while running, else start or resume.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void reset();
    // Reads the time left again.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void timerChanged();
    void changed();

private:
    double left() const;
    double phaseLength() const;

    QPointer<PomodoroTimer> m_timer;
    QList<QMetaObject::Connection> m_watches;
};
