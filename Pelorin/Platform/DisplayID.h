#pragma once

#include <QtGlobal>

#include <optional>

class QScreen;

// A display's 32-bit id: the same for a screen as long as its output keeps its name, across
// runs and reorderings of the screen list. What per-display state is keyed by.
class DisplayID {
public:
    // Nothing for a screen without a name.
    static std::optional<quint32> of(const QScreen* screen);
};
