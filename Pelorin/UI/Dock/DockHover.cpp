/*
 * Stores the new id before signalling, so handlers already read it.
 */
#include "Pelorin/UI/Dock/DockHover.h"

void DockHover::setApp(const QString& app)
{
    if (app == m_app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}
