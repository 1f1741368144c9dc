#pragma once

#include "Pelorin/Platform/ScreenSource.h"

// Screens and a pointer that a test sets by hand.
class FakeScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit FakeScreenSource(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return screenList; }
    QPointF pointer() const override
    {
        ++pointerReads;
        return pointerAt;
    }
    bool reduceMotion() const override { return reducesMotion; }
    // Told only when `tellsActivity`; `movePointer` then says so once.
    bool awaitPointerActivity() override { return (awaitingActivity = tellsActivity); }

    // Replaces the screens and says so.
    void setScreens(const QList<ScreenInfo>& screens);
    // Sets the wish for less motion and says so when it changed.
    void setReduceMotion(bool reduce);
    // Puts the pointer at `at`, and tells of it when that was awaited.
    void movePointer(const QPointF& at);

    QList<ScreenInfo> screenList;
    QPointF pointerAt;
    bool reducesMotion = false;
    mutable int pointerReads = 0;
    bool tellsActivity = false;
    bool awaitingActivity = false;
};
