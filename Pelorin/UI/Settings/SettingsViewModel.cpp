/*
 * Finds the mode engine through the controller's property and passes its current mode on, reading
 * the engine afresh in each getter.
 */
#include "Pelorin/UI/Settings/SettingsViewModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Settings/SettingsAccent.h"

SettingsViewModel::SettingsViewModel(QObject* parent) : QObject(parent) {}

void SettingsViewModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // Without this, the former engine's mode changes would still be announced here.
    if (m_engine)
        m_engine->disconnect(this);
    m_controller = controller;
    // A missing property or an object of another type gives null, and the getters then use their
    // fallbacks.
    m_engine = controller
        ? qobject_cast<ModeEngine*>(controller->property("engine").value<QObject*>())
        : nullptr;
    if (m_engine)
        connect(m_engine, &ModeEngine::currentChanged, this, &SettingsViewModel::modeChanged);
    Q_EMIT controllerChanged();
    Q_EMIT modeChanged();
}

QColor SettingsViewModel::accent() const
{
    return m_engine ? m_engine->current().tint.color() : SettingsAccent::systemAccent();
}

QString SettingsViewModel::modeID() const
{
    return m_engine ? m_engine->current().id : QString();
}

QString SettingsViewModel::modeName() const
{
    return m_engine ? m_engine->current().name : QString();
}

QString SettingsViewModel::modeSymbol() const
{
    return m_engine ? m_engine->current().symbol : QString();
}
