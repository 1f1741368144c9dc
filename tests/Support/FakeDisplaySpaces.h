#pragma once

#include "Pelorin/Platform/DisplaySpaces.h"

// Displays, Spaces and screens that a test sets by hand.
class FakeDisplaySpaces final : public DisplaySpaces {
    Q_OBJECT
public:
    explicit FakeDisplaySpaces(QObject* parent = nullptr);

    std::optional<QList<Display>> displays() const override { return answer; }
    QList<Screen> screens() const override { return screenList; }

    // Says that the Spaces changed.
    void reportChange() { Q_EMIT changed(); }

    std::optional<QList<Display>> answer;
    QList<Screen> screenList;
};
