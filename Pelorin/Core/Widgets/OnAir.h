#pragma once

#include <QObject>

// The on-air control: mutes the microphone while the user is off the air. Watches only while a
// widget shows it (`isActive`). Main thread only.
class OnAir final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)

public:
    explicit OnAir(QObject* parent = nullptr);
    ~OnAir() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

    // Gives the microphone back its saved input volume when this control muted it; nothing
    // otherwise. Runs to the end before it returns, for the quit steps.
    void restoreForQuit();

Q_SIGNALS:
    void isActiveChanged();

private:
    bool m_isActive = false;
};
