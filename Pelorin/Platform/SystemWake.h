#pragma once

#include <QObject>

// The machine waking from sleep, told on the main thread. Where the system can't tell, it is
// never told.
class SystemWake : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void woke();
};
