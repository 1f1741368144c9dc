#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ModeEngine;

// What the settings window's frame shows of the application: the current mode for the sidebar's
// chip, and its colour, which is the accent of every page. Reads the controller's `engine`.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY modeChanged)
    Q_PROPERTY(QString modeID READ modeID NOTIFY modeChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY modeChanged)
    Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY modeChanged)

public:
    explicit SettingsViewModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    // The current mode's colour; the desktop's accent while there is no engine.
    QColor accent() const;
    QString modeID() const;
    QString modeName() const;
    QString modeSymbol() const;

Q_SIGNALS:
    void controllerChanged();
    void modeChanged();

private:
    QPointer<QObject> m_controller;
    QPointer<ModeEngine> m_engine;
};
