#pragma once

#include <QAccessible>

#include <functional>

// Qt Quick reads what QML gives its items for assistive tools (`Accessible.name`, `.role`,
// `.description`) through a lookup of the QtQuick module's types that it makes once and keeps.
// Made before any QML engine has imported QtQuick, the lookup keeps "none" for good, and every QML
// view made later reads as an unnamed pane. The bar is C++ and no engine exists at rest, so as soon
// as assistive tools are on, `importQuick` runs once, ahead of their first question.
class AccessibleQuickTypes final : public QAccessible::ActivationObserver {
public:
    explicit AccessibleQuickTypes(std::function<void()> importQuick);
    ~AccessibleQuickTypes() override;
    AccessibleQuickTypes(const AccessibleQuickTypes&) = delete;
    AccessibleQuickTypes& operator=(const AccessibleQuickTypes&) = delete;

    void accessibilityActiveChanged(bool active) override;

private:
    std::function<void()> m_importQuick;
};
