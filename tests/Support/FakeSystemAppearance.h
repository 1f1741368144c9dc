#pragma once

#include "Pelorin/Platform/SystemAppearance.h"

// A system appearance that a test sets by hand.
class FakeSystemAppearance final : public SystemAppearance {
    Q_OBJECT
public:
    explicit FakeSystemAppearance(bool dark = false, QObject* parent = nullptr);

    bool isDark() const override { return m_dark; }

    // Sets the style and sends `changed()`, even when it is the same (as a desktop may).
    void setDark(bool dark);

private:
    bool m_dark;
};
