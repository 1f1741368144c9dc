#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include <QJSEngine>

DesktopAppearance& DesktopAppearance::instance()
{
    static DesktopAppearance appearance;
    return appearance;
}

DesktopAppearance* DesktopAppearance::create(QQmlEngine*, QJSEngine*)
{
    // The engines share the one instance and must not delete it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void DesktopAppearance::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}
