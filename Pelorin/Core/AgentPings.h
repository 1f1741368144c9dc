#pragma once

#include <QObject>

#include <functional>

// Cards that tell the user a coding agent is waiting for them. Main thread only.
class AgentPings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    explicit AgentPings(QObject* parent = nullptr);
    ~AgentPings() override;

    // Whether pings are on; unset: off.
    std::function<bool()> isOn;
    // Told when a ping card has just been shown.
    std::function<void()> onShow;

    // The pointer rests on the ping card.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

Q_SIGNALS:
    void isHoveredChanged();

private:
    bool m_isHovered = false;
};
