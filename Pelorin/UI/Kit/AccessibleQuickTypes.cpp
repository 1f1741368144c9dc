#include "Pelorin/UI/Kit/AccessibleQuickTypes.h"

AccessibleQuickTypes::AccessibleQuickTypes(std::function<void()> importQuick)
    : m_importQuick(std::move(importQuick))
{
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
    else
        QAccessible::installActivationObserver(this);
}

AccessibleQuickTypes::~AccessibleQuickTypes()
{
    QAccessible::removeActivationObserver(this);
}

void AccessibleQuickTypes::accessibilityActiveChanged(bool active)
{
    if (!active || !m_importQuick)
        return;
    // Once is enough: the module's types stay known to every engine made later.
    const std::function<void()> importQuick = std::exchange(m_importQuick, nullptr);
    importQuick();
}
