#pragma once

#include <QObject>

// Whether the desktop is in its dark or light style, and when that changes.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

Q_SIGNALS:
    // The style may have changed; read `isDark()` again.
    void changed();
};
