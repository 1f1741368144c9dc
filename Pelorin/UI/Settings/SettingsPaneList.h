#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The settings panes as the settings views read them: the sidebar's groups with each pane's raw
// value, title, symbol and tint, and the pane shown for a selection.
class SettingsPaneList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SettingsPaneList(QObject* parent = nullptr);

    // One map per group, in order: name (empty for none) and panes (maps of rawValue, title,
    // symbol, tint).
    Q_INVOKABLE static QVariantList groups();
    // The raw value of the pane shown for a selected raw value: general for none or an unknown
    // name.
    Q_INVOKABLE static QString shown(const QString& rawValue);
    // The title of the pane shown for a selected raw value.
    Q_INVOKABLE static QString title(const QString& rawValue);
};
