/*
 * Stores the inputs the button's pieces share, and signals each one only when its value really
 * changes.
 */
#include "Pelorin/UI/Dock/AppButtonPart.h"

AppButtonPart::AppButtonPart(QObject* parent) : QObject(parent) {}

AppButtonPart::AppButtonPart(const DockParts& parts, const QString& bundleID, bool inMode,
                             QObject* parent)
    : QObject(parent), m_parts(parts), m_bundleID(bundleID), m_inMode(inMode)
{
}

AppButtonPart::~AppButtonPart() = default;

void AppButtonPart::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    // A null dock leaves the parts empty, so derived classes must check `m_parts` before use.
    m_parts.reset();
    if (dock)
        m_parts.emplace(dock->parts());
    Q_EMIT dockChanged();
}

void AppButtonPart::setBundleID(const QString& bundleID)
{
    if (bundleID == m_bundleID)
        return;
    m_bundleID = bundleID;
    Q_EMIT bundleIDChanged();
}

void AppButtonPart::setInMode(bool inMode)
{
    if (inMode == m_inMode)
        return;
    m_inMode = inMode;
    Q_EMIT inModeChanged();
}
