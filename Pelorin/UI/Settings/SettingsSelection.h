#pragma once

#include "Pelorin/UI/Kit/SettingsPane.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the settings window shows: the pane (its raw value; empty for none, which is shown as
// general) and the id of the mode whose widgets the widgets page shows (empty for none).
// One instance lives as long as the application; setters notify only on change.
class SettingsSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(QString widgetsMode READ widgetsMode WRITE setWidgetsMode NOTIFY widgetsModeChanged)

public:
    explicit SettingsSelection(QObject* parent = nullptr);

    QString pane() const { return m_pane; }
    // A text that names no pane is taken as none.
    void setPane(const QString& rawValue);
    QString widgetsMode() const { return m_widgetsMode; }
    void setWidgetsMode(const QString& modeID);

    // The selected pane as a value; none when no pane is selected.
    std::optional<SettingsPane> selectedPane() const;
    void select(std::optional<SettingsPane> pane);
    // The pane to show: the selected one, general for none.
    SettingsPane shownPane() const;

Q_SIGNALS:
    void paneChanged();
    void widgetsModeChanged();

private:
    QString m_pane;
    QString m_widgetsMode;
};
