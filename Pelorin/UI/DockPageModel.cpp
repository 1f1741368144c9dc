#include "Pelorin/UI/DockPageModel.h"

#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/Preferences.h"

namespace {

template <typename E>
int indexOf(E value)
{
    return int(Preferences::allCases<E>().indexOf(value));
}

template <typename E>
std::optional<E> caseAt(int index)
{
    const QList<E>& cases = Preferences::allCases<E>();
    if (index < 0 || index >= cases.size())
        return std::nullopt;
    return cases.at(index);
}

} // namespace

DockPageModel::DockPageModel(QObject* parent) : QObject(parent) {}

void DockPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    if (m_preferences)
        m_preferences->disconnect(this);
    if (m_replacement)
        m_replacement->disconnect(this);
    m_controller = controller;
    m_preferences = controller
        ? qobject_cast<Preferences*>(controller->property("preferences").value<QObject*>())
        : nullptr;
    m_replacement = controller ? qobject_cast<DockReplacement*>(
                                     controller->property("dockReplacement").value<QObject*>())
                               : nullptr;
    if (m_preferences) {
        connect(m_preferences, &Preferences::dockSizeChanged, this, &DockPageModel::changed);
        connect(m_preferences, &Preferences::dockPositionChanged, this, &DockPageModel::changed);
        connect(m_preferences, &Preferences::dockDisplayChanged, this, &DockPageModel::changed);
        connect(m_preferences, &Preferences::autoHideChanged, this, &DockPageModel::changed);
    }
    if (m_replacement)
        connect(m_replacement, &DockReplacement::isOnChanged, this, &DockPageModel::changed);
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

QStringList DockPageModel::sizeTitles() { return {tr("Small"), tr("Medium"), tr("Large")}; }

QStringList DockPageModel::positionTitles() { return {tr("Bottom"), tr("Left"), tr("Right")}; }

QStringList DockPageModel::displayTitles()
{
    return {tr("Main Display"), tr("Active Display"), tr("Every Display")};
}

int DockPageModel::sizeIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockSize()) : -1;
}

void DockPageModel::setSizeIndex(int index)
{
    const auto value = caseAt<Preferences::DockSize>(index);
    if (m_preferences && value)
        m_preferences->setDockSize(*value);
}

int DockPageModel::positionIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockPosition()) : -1;
}

void DockPageModel::setPositionIndex(int index)
{
    const auto value = caseAt<Preferences::DockPosition>(index);
    if (m_preferences && value)
        m_preferences->setDockPosition(*value);
}

int DockPageModel::displayIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockDisplay()) : -1;
}

void DockPageModel::setDisplayIndex(int index)
{
    const auto value = caseAt<Preferences::DockDisplay>(index);
    if (m_preferences && value)
        m_preferences->setDockDisplay(*value);
}

bool DockPageModel::autoHide() const { return m_preferences && m_preferences->autoHide(); }

void DockPageModel::setAutoHide(bool on)
{
    if (m_preferences)
        m_preferences->setAutoHide(on);
}

bool DockPageModel::replacesDock() const { return m_replacement && m_replacement->isOn(); }

bool DockPageModel::canReplaceDock() const
{
    return m_replacement != nullptr;
}

void DockPageModel::setReplacesDock(bool on)
{
    if (m_controller && canReplaceDock())
        QMetaObject::invokeMethod(m_controller, "setReplacesDock", Q_ARG(bool, on));
    // Whatever the controller did, the switch shows the replacement's state.
    Q_EMIT changed();
}
