/*
 * Moves a face's subscriptions along when its context or place changes, and gives subclasses the
 * current place's parts.
 */
#include "Pelorin/UI/Widgets/ContextFace.h"

#include "Pelorin/UI/Kit/CardPlace.h"

void ContextFace::setContext(WidgetContext* context)
{
    if (m_context == context)
        return;
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    if (m_context)
        connect(m_context, &WidgetContext::placeChanged, this, &ContextFace::placeChanged);
    // Runs for a null context too, so overrides must cope with parts() being null; it precedes
    // contextChanged so listeners find the face updated.
    placeChanged();
    Q_EMIT contextChanged();
}

void ContextFace::follow(QList<QMetaObject::Connection> watches)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_watches))
        disconnect(connection);
    m_watches = std::move(watches);
}

const DockParts* ContextFace::parts() const
{
    if (!m_context || !m_context->place())
        return nullptr;
    return &m_context->place()->parts();
}
