#pragma once

#include "Pelorin/Platform/ScreenSource.h"

#include <QList>

#include <memory>

class DesktopInterfaceSettings;
class QScreen;
class XInputPointerActivity;

// The displays Qt knows, the primary one first, and the pointer. Reduce Motion follows the
// desktop's "enable animations" setting where the desktop has one.
class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(DesktopInterfaceSettings& interfaceSettings, QObject* parent = nullptr);
    ~QtScreenSource() override;

    QList<ScreenInfo> screens() const override;
    QPointF pointer() const override;
    bool reduceMotion() const override;
    bool awaitPointerActivity() override;

private:
    void follow(QScreen* screen);
    void refresh();
    static QList<ScreenInfo> read();
    bool readReduceMotion() const;

    DesktopInterfaceSettings& m_interface;
    QList<ScreenInfo> m_screens;
    bool m_reduceMotion = false;
    // Made on the first wait.
    std::unique_ptr<XInputPointerActivity> m_activity;
};
