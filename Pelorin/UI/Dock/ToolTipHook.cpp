/*
 * Keeps a text, a hover state and a dock for one item and makes a QML tool tip from them once all
 * three are there. setText() and setHovering() end in follow(), which makes the tip if there is
 * none and then hands it the current text and hover state.
 */
#include "Pelorin/UI/Dock/ToolTipHook.h"

#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// As a child of the item, the hook is deleted with it, which keeps the reference valid.
ToolTipHook::ToolTipHook(QQuickItem& target) : QObject(&target), m_target(target) {}

void ToolTipHook::setDock(DockViewModel* dock)
{
    m_dock = dock;
    if (m_tip)
        m_tip->setProperty("dock", QVariant::fromValue(dock));
}

void ToolTipHook::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    follow();
}

void ToolTipHook::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    follow();
}

void ToolTipHook::follow()
{
    if (!m_tip) {
        if (!m_hovering || m_text.isEmpty() || !m_dock)
            return;
        // The engine of the nearest item a QML view made (items made in C++ have none).
        QQuickItem* made = &m_target;
        while (made && !qmlEngine(made))
            made = made->parentItem();
        if (!made)
            return;
        QQmlEngine* engine = qmlEngine(made);
        QQmlComponent component(engine);
        component.setData("import Pelorin.UI\nDockToolTip {}\n",
                          QUrl(QStringLiteral("qrc:/Pelorin/UI/ToolTipHook.qml")));
        if (!component.isReady()) {
            qWarning("the tool tip could not be made: %s", qPrintable(component.errorString()));
            return;
        }
        // Initial properties are set before the tip's creation completes, so it has its dock and
        // target from the start.
        QObject* tip = component.createWithInitialProperties(
            {{QStringLiteral("dock"), QVariant::fromValue(m_dock.data())},
             {QStringLiteral("target"), QVariant::fromValue(&m_target)},
             {QStringLiteral("text"), m_text},
             {QStringLiteral("enabled"), false}},
            qmlContext(made));
        m_tip = qobject_cast<QQuickItem*>(tip);
        if (!m_tip) {
            qWarning("the tool tip could not be made: %s", qPrintable(component.errorString()));
            delete tip;
            return;
        }
        // The QObject parent owns the tip and deletes it with the item; the parent item places it
        // in the scene. Neither call does the other's work.
        m_tip->setParent(&m_target);
        m_tip->setParentItem(&m_target);
    }
    m_tip->setProperty("text", m_text);
    m_tip->setProperty("hovering", m_hovering);
}
