#pragma once

#include <QObject>

// Whether the screens are blanked (the screen saver turned them dark), told on the main thread.
// Where the system can't tell, they never are.
class ScreenBlanking : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isBlanked() const { return m_blanked; }
    void setBlanked(bool blanked)
    {
        if (blanked == m_blanked)
            return;
        m_blanked = blanked;
        Q_EMIT blankedChanged();
    }

Q_SIGNALS:
    void blankedChanged();

private:
    bool m_blanked = false;
};
