#pragma once

#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

struct DockParts;

// The view model of a card face that reads the shared parts of the place its card shows in:
// `placeChanged` runs when the context is set and whenever the context's place changes.
class ContextFace : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)

public:
    using QObject::QObject;

    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);

Q_SIGNALS:
    void contextChanged();

protected:
    // The parts of the context's place; none without a context or a place.
    const DockParts* parts() const;
    virtual void placeChanged() = 0;
    // Drops the connections to the last place's parts and keeps `watches` instead.
    void follow(QList<QMetaObject::Connection> watches = {});

private:
    QPointer<WidgetContext> m_context;
    QList<QMetaObject::Connection> m_watches;
};
