#pragma once

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Models/DockAppearance.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ModeEngine;
class Workspace;

// What the settings' dock stage draws: a miniature of the current mode's dock (its pill, up to
// five installed apps, one widget tile at the bottom) on the chosen edge, at the chosen size, in
// the look being edited. It reads the controller's `preferences`, `engine` and `workspace`, and
// nothing else: magnification, auto-hide, the display and the behaviour switches leave it as it
// is. Main thread only.
class DockStageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // "bottom", "left" or "right".
    Q_PROPERTY(QString position READ position NOTIFY changed)
    Q_PROPERTY(bool vertical READ vertical NOTIFY changed)
    Q_PROPERTY(double iconSide READ iconSide NOTIFY changed)
    // The shown apps, in the mode's order: {bundleID, icon}.
    Q_PROPERTY(QVariantList apps READ apps NOTIFY changed)
    Q_PROPERTY(QString modeID READ modeID NOTIFY changed)
    Q_PROPERTY(QString modeName READ modeName NOTIFY changed)
    Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY changed)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY changed)
    Q_PROPERTY(bool showsWidgetTile READ showsWidgetTile NOTIFY changed)
    // The look drawn, as the dock's background takes it, and its content's colour scheme.
    Q_PROPERTY(QVariant appearance READ appearanceValue NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(double dockRadius READ dockRadius NOTIFY changed)
    Q_PROPERTY(QColor widgetFillTop READ widgetFillTop NOTIFY changed)
    Q_PROPERTY(QColor widgetFillBottom READ widgetFillBottom NOTIFY changed)
    // The mock top panel's clock: the time of the latest change.
    Q_PROPERTY(QString time READ time NOTIFY changed)

public:
    // The stage's height, and the room a left or right dock's items share along it.
    static constexpr double stageHeight = 230;
    static constexpr double verticalRoom = 174;
    static constexpr int maximumApps = 5;

    explicit DockStageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    QString position() const;
    bool vertical() const;
    double iconSide() const;
    QVariantList apps() const;
    QString modeID() const;
    QString modeName() const;
    QString modeSymbol() const;
    QColor modeColor() const;
    bool showsWidgetTile() const;
    DockAppearance appearance() const;
    QVariant appearanceValue() const { return QVariant::fromValue(appearance()); }
    bool dark() const { return schemeIsDark(appearance()); }
    double dockRadius() const { return dockRadius(appearance().cornerRadius); }
    QColor widgetFillTop() const;
    QColor widgetFillBottom() const;
    QString time() const { return m_time; }

    // The rules, as pure functions.
    // The icon side of a size: small 22.32, medium 27.28, large 34.72.
    static double sizeSide(Preferences::DockSize size);
    // At the bottom the size's side; on the left or right, small enough that the circle pill
    // (0.8 side), `appCount` icons and their 6-point gaps fit in 174 points, never larger than
    // the size's side.
    static double iconSide(Preferences::DockSize size, Preferences::DockPosition position,
                           int appCount);
    // The first five of `apps` that are installed, in order.
    static QStringList shownApps(const QStringList& apps,
                                 const std::function<bool(const QString&)>& isInstalled);
    // 70 % of the look's corner radius, at least 10.
    static double dockRadius(double cornerRadius);
    // Only a dark contrast draws the miniature dark; automatic draws it light.
    static bool schemeIsDark(const DockAppearance& appearance);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    void refresh();

    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    QPointer<ModeEngine> m_engine;
    QPointer<Workspace> m_workspace;
    // The installed apps shown, and those of them with an icon.
    QStringList m_shown;
    QVariantList m_apps;
    QString m_time;
};
