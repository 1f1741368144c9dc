/*
 * Wraps the menu's model in a Quick item. The item keeps no copy of the dock, app id or mode:
 * reads, writes and opening go straight to the model, which it creates as its child.
 */
#include "Pelorin/UI/Dock/AppButtonMenu.h"

#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

AppButtonMenu::AppButtonMenu(QQuickItem* parent)
    : QQuickItem(parent), m_model(new AppButtonMenuModel(this))
{
    // Bindings on the item learn of a change through these forwarded signals, as the setters emit
    // nothing.
    connect(m_model, &AppButtonPart::dockChanged, this, &AppButtonMenu::dockChanged);
    connect(m_model, &AppButtonPart::bundleIDChanged, this, &AppButtonMenu::bundleIDChanged);
    connect(m_model, &AppButtonPart::inModeChanged, this, &AppButtonMenu::inModeChanged);
}

AppButtonMenu::~AppButtonMenu() = default;

DockViewModel* AppButtonMenu::dock() const
{
    return m_model->dock();
}

void AppButtonMenu::setDock(DockViewModel* dock)
{
    m_model->setDock(dock);
}

QString AppButtonMenu::bundleID() const
{
    return m_model->bundleID();
}

void AppButtonMenu::setBundleID(const QString& bundleID)
{
    m_model->setBundleID(bundleID);
}

bool AppButtonMenu::inMode() const
{
    return m_model->inMode();
}

void AppButtonMenu::setInMode(bool inMode)
{
    m_model->setInMode(inMode);
}

void AppButtonMenu::popup()
{
    m_model->popup();
}
