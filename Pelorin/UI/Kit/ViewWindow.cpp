/*
 * Loads a QML view from the program's resources and hands back the object, owned by the item that
 * asked for it.
 */
#include "Pelorin/UI/Kit/ViewWindow.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

QObject* ViewWindow::make(QQuickItem* maker, const char* type, const QVariantMap& properties)
{
    QQmlEngine* engine = qmlEngine(maker);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    // A qrc address loads at once, so isReady can be asked on the next line.
    component.loadUrl(QUrl(QStringLiteral("qrc:/Pelorin/UI/%1.qml").arg(QLatin1String(type))));
    QObject* made = component.isReady()
        ? component.createWithInitialProperties(properties, qmlContext(maker))
        : nullptr;
    if (!made) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // Ownership passes to the maker, which deletes the object with itself.
    made->setParent(maker);
    if (auto* madeWindow = qobject_cast<QWindow*>(made); madeWindow && maker->window())
        madeWindow->setTransientParent(maker->window());
    return made;
}
