#include "Pelorin/UI/Kit/CardPlace.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>

QObject* CardPlace::makeView(QObject* near, const QString& view, const QVariantMap& properties) const
{
    QObject* made = nullptr;
    if (QQmlEngine* engine = near ? qmlEngine(near) : nullptr) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Pelorin/UI/%1.qml").arg(view)));
        made = component.isReady() ? component.createWithInitialProperties(properties, qmlContext(near))
                                   : nullptr;
        if (!made)
            qWarning().noquote() << "cannot make" << view << component.errorString();
    } else if (parts().makeView) {
        made = parts().makeView(view, properties);
    } else {
        qWarning().noquote() << "cannot make" << view << "without a QML engine";
    }
    if (made && near)
        made->setParent(near);
    return made;
}

void CardPlace::popoverShown(bool shown)
{
    const bool had = hasPopover();
    m_popovers = std::max(0, m_popovers + (shown ? 1 : -1));
    if (hasPopover() != had)
        Q_EMIT hasPopoverChanged();
}
