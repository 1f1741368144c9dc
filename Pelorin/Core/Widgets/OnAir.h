#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

// The on-air control: mutes the microphone while the user is off the air. Watches only while a
// widget shows it (`isActive`). Main thread only.
class OnAir final : public SwitchedFeed {
    Q_OBJECT

public:
    explicit OnAir(QObject* parent = nullptr);
    ~OnAir() override;

    // Gives the microphone back its saved input volume when this control muted it; nothing
    // otherwise. Runs to the end before it returns, for the quit steps.
    void restoreForQuit();
};
