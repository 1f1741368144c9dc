#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenSource.h"

#include <QVariantMap>

#include <algorithm>

DesktopWidgetsModel::DesktopWidgetsModel(const DockParts& parts, QObject* parent)
    : CardPlace(parent), m_parts(parts)
{
    DesktopWidgets* desktop = &store();
    connect(&m_parts.engine, &ModeEngine::currentChanged, this, [this] {
        Q_EMIT modeIDChanged();
        Q_EMIT itemsChanged();
    });
    connect(desktop, &DesktopWidgets::itemsChanged, this, &DesktopWidgetsModel::itemsChanged);
    connect(desktop, &DesktopWidgets::cornerChanged, this, &DesktopWidgetsModel::leftChanged);
    connect(desktop, &DesktopWidgets::offsetChanged, this, &DesktopWidgetsModel::offsetChanged);
    connect(&m_parts.platform.screens, &ScreenSource::reduceMotionChanged, this,
            &DesktopWidgetsModel::reduceMotionChanged);
}

DesktopWidgetsModel::~DesktopWidgetsModel() = default;

DesktopWidgets& DesktopWidgetsModel::store() const
{
    return m_parts.widgets.desktop();
}

QString DesktopWidgetsModel::modeID() const
{
    return m_parts.engine.current().id;
}

QVariantList DesktopWidgetsModel::items() const
{
    QVariantList list;
    for (const WidgetItem& item : store().items().value(modeID())) {
        list.append(QVariantMap{{QStringLiteral("kind"), item.kind.rawValue()},
                                {QStringLiteral("size"), item.size.rawValue()}});
    }
    return list;
}

bool DesktopWidgetsModel::left() const
{
    return store().corner() == DesktopWidgets::Corner::topLeft;
}

QPointF DesktopWidgetsModel::offset() const
{
    const QSizeF offset = store().offset();
    return {offset.width(), offset.height()};
}

bool DesktopWidgetsModel::reduceMotion() const
{
    return m_parts.platform.screens.reduceMotion();
}

QPointF DesktopWidgetsModel::clamped(QPointF offset, QSizeF container, QSizeF stack) const
{
    const double across = std::max(0.0, container.width() - stack.width());
    const double down = std::max(0.0, container.height() - stack.height());
    const double x =
        left() ? std::clamp(offset.x(), 0.0, across) : std::clamp(offset.x(), -across, 0.0);
    return {x, std::clamp(offset.y(), 0.0, down)};
}

void DesktopWidgetsModel::endDrag(QPointF translation, QSizeF container, QSizeF stack)
{
    const QPointF moved = clamped(offset() + translation, container, stack);
    store().setOffset(QSizeF(moved.x(), moved.y()));
}

void DesktopWidgetsModel::resizeOnDesktop(DockWidget kind, WidgetSize size, const QString& modeID)
{
    store().resize(kind, size, modeID);
}

void DesktopWidgetsModel::removeFromDesktop(DockWidget kind, const QString& modeID)
{
    store().remove(kind, modeID);
}

void DesktopWidgetsModel::liftDesktop()
{
    if (onLift)
        onLift(true);
}

void DesktopWidgetsModel::restDesktop()
{
    if (onLift)
        onLift(false);
}
