#pragma once

#include "Pelorin/UI/Widgets/WidgetContext.h"
#include "Pelorin/UI/Widgets/WidgetLook.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The look of one card, made afresh from its context whenever the appearance, the mode (and its
// colour) or the colour scheme change. Every card face reads its colours from here.
class LookReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(WidgetLook look READ look NOTIFY lookChanged)
    // The look to draw over a picture.
    Q_PROPERTY(WidgetLook onPicture READ onPicture NOTIFY lookChanged)

public:
    explicit LookReader(QObject* parent = nullptr);
    ~LookReader() override;

    const QString& kind() const { return m_kind; }
    void setKind(const QString& kind);
    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);
    WidgetLook look() const;
    WidgetLook onPicture() const { return look().onPicture(); }

Q_SIGNALS:
    void kindChanged();
    void contextChanged();
    void lookChanged();

private:
    QString m_kind;
    QPointer<WidgetContext> m_context;
};
