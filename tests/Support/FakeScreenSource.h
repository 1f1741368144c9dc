#pragma once

#include "Pelorin/Platform/ScreenSource.h"

// Screens and a pointer that a test sets by hand.
class FakeScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit FakeScreenSource(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return screenList; }
    QPointF pointer() const override { return pointerAt; }
    bool reduceMotion() const override { return reducesMotion; }

    // Replaces the screens and says so.
    void setScreens(const QList<ScreenInfo>& screens);
    // Sets the wish for less motion and says so when it changed.
    void setReduceMotion(bool reduce);

    QList<ScreenInfo> screenList;
    QPointF pointerAt;
    bool reducesMotion = false;
};
