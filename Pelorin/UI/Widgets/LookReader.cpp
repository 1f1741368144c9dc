/*
 * Builds a card's look from its kind and its context. The look is not stored: look() computes it
 * on each read, and lookChanged only tells readers to ask again.
 */
#include "Pelorin/UI/Widgets/LookReader.h"

LookReader::LookReader(QObject* parent) : QObject(parent) {}

LookReader::~LookReader() = default;

void LookReader::setKind(const QString& kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
    Q_EMIT lookChanged();
}

void LookReader::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    // Without this the previous context would go on setting off lookChanged after it was replaced.
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    if (context) {
        connect(context, &WidgetContext::appearanceChanged, this, &LookReader::lookChanged);
        connect(context, &WidgetContext::modeChanged, this, &LookReader::lookChanged);
        connect(context, &WidgetContext::modeIDChanged, this, &LookReader::lookChanged);
        connect(context, &WidgetContext::placeChanged, this, &LookReader::lookChanged);
    }
    Q_EMIT contextChanged();
    Q_EMIT lookChanged();
}

WidgetLook LookReader::look() const
{
    // A kind that names no widget is drawn as the timer.
    const DockWidget kind = DockWidget::fromRawValue(m_kind).value_or(DockWidget::timer);
    // Until a context is set, the look uses the default appearance, graphite and the light scheme.
    if (!m_context)
        return WidgetLook::make(kind, DockAppearance(), Tint(Tint::graphite).color(), false);
    return WidgetLook::make(kind, m_context->appearance(), m_context->modeColor(),
                            m_context->dark());
}
