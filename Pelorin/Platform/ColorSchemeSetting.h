#pragma once

#include <QObject>

// The desktop's light or dark preference as a setting the user can switch.
class ColorSchemeSetting : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop prefers dark, as last read.
    virtual bool isDark() const = 0;
    // Whether `setDark` can change the preference on this desktop.
    virtual bool canChange() const = 0;
    // Asks the desktop to prefer dark or light; `changed` follows when it took.
    virtual void setDark(bool dark) = 0;

Q_SIGNALS:
    // The preference may have changed; read `isDark()` again.
    void changed();
};
