#pragma once

#include <QObject>

// The system's request that Pelorin quit (on Linux, SIGTERM), turned into a signal on the main
// thread so that the quit steps run as they do for a quit from the menu.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void requested();
};
