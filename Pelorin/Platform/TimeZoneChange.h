#pragma once

#include <QObject>

// The system's time zone changing, told on the main thread. Where the system can't tell, it is
// never told.
class TimeZoneChange : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
