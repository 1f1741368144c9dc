#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/DockParts.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DockEdge;
class DockHover;

// What one dock bar shows: the mode pill (every mode, the current one highlighted, a waiting
// switch with its countdown) and the current mode's installed apps with their running dots,
// oriented along the panel's edge and sized by the dock-size setting. Main thread only.
class DockViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // One map per mode, in the engine's order: id, name, symbol, color, isCurrent, isPending,
    // label (the current mode's name, else empty), background and foreground.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged)
    // The waiting switch's name and countdown ("Writing 0:07"); empty while none waits.
    Q_PROPERTY(QString pendingLabel READ pendingLabel NOTIFY pendingLabelChanged)
    // One map per installed app of the current mode, in the mode's order: bundleID, icon (an
    // image URL), running.
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY appsChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY edgeChanged)
    // The screen edge the dock stands on: "bottom", "left" or "right".
    Q_PROPERTY(QString position READ position NOTIFY edgeChanged)
    // The app icon under the pointer in this dock, shared by its app buttons.
    Q_PROPERTY(DockHover* hover READ hover CONSTANT)
    Q_PROPERTY(int iconSize READ iconSize NOTIFY iconSizeChanged)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY modesChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY modesChanged)
    // The outer margin: 36 on every side and 28 more on the side away from the screen edge.
    Q_PROPERTY(int marginTop READ marginTop NOTIFY edgeChanged)
    Q_PROPERTY(int marginBottom READ marginBottom NOTIFY edgeChanged)
    Q_PROPERTY(int marginLeft READ marginLeft NOTIFY edgeChanged)
    Q_PROPERTY(int marginRight READ marginRight NOTIFY edgeChanged)

public:
    static constexpr int outerMargin = 36;
    static constexpr int awayMargin = 28;

    DockViewModel(const DockParts& parts, DockEdge& edge, QObject* parent = nullptr);
    ~DockViewModel() override;

    // What the dock's items read and act on; the objects behind them take it from here.
    const DockParts& parts() const { return m_parts; }
    DockEdge& edge() const { return m_edge; }
    DockHover* hover() const { return m_hover; }
    QString position() const;

    const QVariantList& modes() const { return m_modes; }
    const QString& pendingLabel() const { return m_pendingLabel; }
    const QVariantList& apps() const { return m_apps; }
    QString emptyText() const;
    bool vertical() const;
    int iconSize() const;
    QColor modeColor() const;
    QColor barColor() const;
    int marginTop() const;
    int marginBottom() const;
    int marginLeft() const;
    int marginRight() const;

    // The current mode's apps for which the workspace finds a location, in the mode's order.
    QStringList installedApps() const;

    // Asks the engine to switch to the mode with this id (which also cuts or cancels a wait).
    Q_INVOKABLE void switchTo(const QString& modeID);
    Q_INVOKABLE void open(const QString& bundleID);

Q_SIGNALS:
    void modesChanged();
    void pendingLabelChanged();
    void appsChanged();
    void edgeChanged();
    void iconSizeChanged();

private:
    void rebuildModes();
    void rebuildApps();
    void followPending();
    void refreshPendingLabel();

    DockParts m_parts;
    ModeEngine& m_engine;
    Workspace& m_workspace;
    Preferences& m_preferences;
    DockEdge& m_edge;
    Clock& m_clock;
    DockHover* m_hover;
    QVariantList m_modes;
    QString m_pendingLabel;
    QVariantList m_apps;
    Clock::Handle m_tick;
};
