#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include <QString>

#include <functional>
#include <optional>

// Word counts of the focused document. Reads only while a widget shows it (`isActive`).
// Main thread only.
class WordCount final : public SwitchedFeed {
    Q_OBJECT

public:
    // One reading of the focused document.
    struct Reading {
        QString appName; // the app the text belongs to
        int words = 0;
        int characters = 0; // user-perceived characters
        std::optional<int> selectedWords; // present when at least 2 words are selected
        bool operator==(const Reading&) const = default;
    };

    explicit WordCount(QObject* parent = nullptr);
    ~WordCount() override;

    // Told of every reading.
    std::function<void(const Reading&)> onRead;
};
