#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The words of the toggles card and its details, by the switches' stored names.
class TogglesFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Every switch in case order.
    Q_INVOKABLE static QStringList switches();
    Q_INVOKABLE static QString title(const QString& name);
    // The switch's symbol in its state.
    Q_INVOKABLE static QString symbol(const QString& name, bool on);
    // The details' line under the title.
    Q_INVOKABLE static QString detail(const QString& name);
    // A small card tells of keep-awake; larger ones are "Quick toggles".
    Q_INVOKABLE static QString help(const QString& size, bool awakeOn);
    // "Keep Awake: on".
    Q_INVOKABLE static QString buttonHelp(const QString& name, bool on);
    // The titles of the switches that are on, joined with " · "; "Toggles" when none is.
    Q_INVOKABLE static QString eyebrow(const QStringList& on);
};
