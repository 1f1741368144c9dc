#pragma once

#include <QVariantMap>

class QObject;
class QQuickItem;

// Windows of the program's QML views made from an item drawn in C++, for the windows that are
// still views.
class ViewWindow {
public:
    // A window of the QML view `type`, made with `properties` through the engine that made
    // `maker`, and parented to `maker` as a window made in a view is: transient for the maker's
    // window. Null when `maker` was not made by QML, or when the view does not load.
    static QObject* make(QQuickItem* maker, const char* type, const QVariantMap& properties);
};
