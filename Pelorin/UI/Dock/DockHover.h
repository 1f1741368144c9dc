#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The app icon under the pointer in one dock: the bundle id, or empty. One per dock, shared by
// its app buttons; a change is announced only when the value changes.
class DockHover : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dock")
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY appChanged)

public:
    using QObject::QObject;

    const QString& app() const { return m_app; }
    void setApp(const QString& app);

Q_SIGNALS:
    void appChanged();

private:
    QString m_app;
};
