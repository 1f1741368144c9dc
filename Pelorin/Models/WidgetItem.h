#pragma once

#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/WidgetSize.h"

#include <optional>

// One placed widget. Its identity is its kind: a list keyed by identity holds each kind once.
struct WidgetItem {
    DockWidget kind;
    WidgetSize size;

    DockWidget id() const { return kind; }

    // The stored form "kind:size" (timer:medium), shared by the mode store and the desktop widgets.
    QString storedText() const;
    // Reads "kind:size": pieces cut at every colon, empty ones dropped; the first must name a kind
    // exactly, the second gives the size ("small", "large"; anything else or none: medium).
    static std::optional<WidgetItem> fromStoredText(const QString& text);

    bool operator==(const WidgetItem&) const = default;
};

size_t qHash(const WidgetItem& item, size_t seed = 0) noexcept;
