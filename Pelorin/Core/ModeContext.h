#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Models/Mode.h"

#include <QObject>

#include <functional>

class Workspace;

// What the user had open in each mode (pages, apps), kept when they leave it and offered back
// when they return. Main thread only.
class ModeContext final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    // `mode`: the current mode, the first stretch of the memory.
    ModeContext(Workspace& workspace, BrowserBridge& bridge, const Mode& mode,
                QObject* parent = nullptr);
    ~ModeContext() override;

    // Whether bringing a context back opens its apps; unset: no.
    std::function<bool()> opensApps;

    // A tab seen in the current mode.
    void saw(const BrowserBridge::Tab& tab);
    // The user is now in `mode`.
    void modeChanged(const Mode& mode);

    // The pointer rests on the context card.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

Q_SIGNALS:
    void isHoveredChanged();

private:
    bool m_isHovered = false;
};
