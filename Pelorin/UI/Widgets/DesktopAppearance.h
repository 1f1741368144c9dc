#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Whether Pelorin's theme is dark now, for every window and popover of its own: the settings
// colours, the alerts, the gate. One for the process; the application keeps it current from its
// preferences (`Preferences::themeIsDark`), so these windows always match the dock.
class DesktopAppearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    static DesktopAppearance& instance();
    static DesktopAppearance* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

Q_SIGNALS:
    void darkChanged();

private:
    DesktopAppearance() = default;
    bool m_dark = false;
};
