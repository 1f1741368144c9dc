#pragma once

#include <QObject>

// The on-off switch of a widget feed: a model that reads, watches or polls a source only while a
// card of its kind shows. The widget hub is the one writer of `isActive`; anyone may read it.
//
// Assigning the value it already has does nothing: no observer hears of it and nothing starts or
// stops. A change first tells the observers (`isActiveChanged`), then runs `start` (on) or `stop`
// (off). A feed's `stop` ends its timer and observers only: work already under way (a read, a
// fetch) runs to its end and publishes its result into the model, and a `start` that follows does
// its first read again. Main thread only.
class SwitchedFeed : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    ~SwitchedFeed() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

Q_SIGNALS:
    void isActiveChanged();

protected:
    explicit SwitchedFeed(QObject* parent = nullptr);

    // Its first read, then its timer or observers. Runs after every change to on.
    virtual void start();
    // Ends its timer and observers; never cancels work under way. Runs after every change to off.
    virtual void stop();

private:
    bool m_isActive = false;
};
