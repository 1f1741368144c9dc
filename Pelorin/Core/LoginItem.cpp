/*
 * Passes a requested launch-at-login state to the platform and adopts whatever state its answer
 * reports, signalling only when that differs from the value already held.
 */
#include "Pelorin/Core/LoginItem.h"

#include "Pelorin/Platform/LaunchAtLogin.h"

#include <QPointer>

LoginItem::LoginItem(LaunchAtLogin& launch, QObject* parent)
    : QObject(parent), m_launch(launch), m_isEnabled(launch.isEnabled())
{
}

void LoginItem::set(bool on)
{
    m_launch.setEnabled(on, [self = QPointer(this)](bool enabled) {
        if (self)
            self->setIsEnabled(enabled);
    });
}

void LoginItem::setIsEnabled(bool value)
{
    if (value == m_isEnabled)
        return;
    m_isEnabled = value;
    Q_EMIT isEnabledChanged();
}
