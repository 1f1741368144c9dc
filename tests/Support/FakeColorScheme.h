#pragma once

#include "Pelorin/Platform/ColorSchemeSetting.h"

// A desktop colour scheme a test sets. Writes take at once (and tell of it) unless `ignoresWrites`.
class FakeColorScheme final : public ColorSchemeSetting {
    Q_OBJECT
public:
    using ColorSchemeSetting::ColorSchemeSetting;

    bool isDark() const override { return dark; }
    bool canChange() const override { return changeable; }
    void setDark(bool value) override;

    // Changes the scheme from outside (the user in the desktop's settings) and tells of it.
    void switchTo(bool value);

    bool dark = false;
    bool changeable = true;
    bool ignoresWrites = false;
    int writes = 0;
};
