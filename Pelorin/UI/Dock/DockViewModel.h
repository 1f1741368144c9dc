#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Dock/DockFit.h"
#include "Pelorin/UI/Dock/DockSectionStyle.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DockAppList;
class DockEdge;
class DockHover;

// What one dock bar shows, section by section along the panel's edge: the mode controls (the
// mode pill and the focus button), the current mode's installed apps, its widgets, while Pelorin
// is the whole dock the other running apps and the Downloads, minimized-window and Trash tiles,
// and the verdict chip on the front subject. Also how big the icons are (the dock-size setting,
// shrunk to fit the screen edge), the bar's look, and how the dock moves when its models change.
// Main thread only.
class DockViewModel : public CardPlace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // One map per mode, in the engine's order: id, name, symbol, color, isCurrent, isPending,
    // label (the current mode's name, else empty), background and foreground.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY modesChanged)
    // The waiting switch's name and countdown ("Writing 0:07"); empty while none waits.
    Q_PROPERTY(QString pendingLabel READ pendingLabel NOTIFY pendingLabelChanged)
    // The current mode's installed apps, in the mode's order; each keyed by mode and app, so a
    // switch replaces every button.
    Q_PROPERTY(DockAppList* apps READ apps CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    // The running apps outside the current mode, in the workspace's order; filled only while
    // Pelorin is the whole dock.
    Q_PROPERTY(DockAppList* otherApps READ otherApps CONSTANT)
    Q_PROPERTY(bool showsOtherApps READ showsOtherApps NOTIFY otherAppsChanged)
    // The current mode's widgets: the stored name of each kind, in order.
    Q_PROPERTY(QStringList widgets READ widgets NOTIFY widgetsChanged)
    // The stored size of each of the current mode's widgets, by the stored name of its kind.
    Q_PROPERTY(QVariantMap widgetSizes READ widgetSizes NOTIFY widgetsChanged)
    Q_PROPERTY(bool showsWidgets READ showsWidgets NOTIFY widgetsChanged)
    // The current mode's id, which the widget cards stand in.
    Q_PROPERTY(QString currentModeID READ currentModeID NOTIFY widgetsChanged)
    Q_PROPERTY(int cardHeight READ cardHeight NOTIFY sectionStyleChanged)
    Q_PROPERTY(bool showsStackTiles READ showsStackTiles NOTIFY stackTilesChanged)
    // One map per minimized window: key (its id as text) and title.
    Q_PROPERTY(QVariantList minimizedItems READ minimizedItems NOTIFY stackTilesChanged)
    Q_PROPERTY(bool showsVerdict READ showsVerdict NOTIFY verdictChanged)
    Q_PROPERTY(QString chipKey READ chipKey NOTIFY verdictChanged)
    // The focus shortcut's text, empty when none is set.
    Q_PROPERTY(QString focusShortcut READ focusShortcut NOTIFY focusShortcutChanged)
    Q_PROPERTY(DockSectionStyle sectionStyle READ sectionStyle NOTIFY sectionStyleChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY edgeChanged)
    // The screen edge the dock stands on: "bottom", "left" or "right".
    Q_PROPERTY(QString position READ position NOTIFY edgeChanged)
    // The app icon under the pointer in this dock, shared by its app buttons.
    Q_PROPERTY(DockHover* hover READ hover CONSTANT)
    Q_PROPERTY(int iconSize READ iconSize NOTIFY iconSizeChanged)
    // Even at half size the icons left the bar too long with the cards at their own sizes: every
    // card is laid out small.
    Q_PROPERTY(bool smallCards READ smallCards NOTIFY smallCardsChanged)
    // The longest the bar may be along its edge: the edge's room less the outer margins at both
    // ends; infinite while the room is unknown. Past it, the bar scrolls.
    Q_PROPERTY(double barRoom READ barRoom NOTIFY barRoomChanged)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY modesChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY modesChanged)
    // The outer margin: 36 on every side and 28 more on the side away from the screen edge.
    Q_PROPERTY(int marginTop READ marginTop NOTIFY edgeChanged)
    Q_PROPERTY(int marginBottom READ marginBottom NOTIFY edgeChanged)
    Q_PROPERTY(int marginLeft READ marginLeft NOTIFY edgeChanged)
    Q_PROPERTY(int marginRight READ marginRight NOTIFY edgeChanged)
    // App icons grow under the pointer: the magnify setting, unless the desktop asks for less
    // motion.
    Q_PROPERTY(bool magnifies READ magnifies NOTIFY magnifiesChanged)
    // The hovered app's name shows above it: the magnify setting on a bottom dock.
    Q_PROPERTY(bool showsName READ showsName NOTIFY showsNameChanged)
    Q_PROPERTY(bool clickToHide READ clickToHide NOTIFY clickToHideChanged)
    // The dock's content is drawn for a dark background: by the appearance's contrast, or the
    // system's style when that is automatic.
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    // The focus glow's level while the focus-glow setting is on, else 0.
    Q_PROPERTY(double glow READ glow NOTIFY glowChanged)
    // A mode switch happened less than `switchingSeconds` ago.
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    // How many mode switches the ripple has been asked to show; each new value sweeps it once.
    Q_PROPERTY(int ripple READ ripple NOTIFY rippleChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    // The spring of the latest change the dock animates (response in seconds, damping
    // fraction): the changes it causes inside the bar move with it.
    Q_PROPERTY(double springResponse READ springResponse NOTIFY springChanged)
    Q_PROPERTY(double springDamping READ springDamping NOTIFY springChanged)

public:
    static constexpr int outerMargin = 36;
    static constexpr int awayMargin = 28;
    static constexpr double switchingSeconds = 0.45;

    // What changed, for the spring it animates with.
    enum class Change {
        mode,
        pending,
        dockSize,
        front,
        focus,
        replacement,
        minimized,
        badges,
        running,
        appearance
    };
    struct Spring {
        double response;
        double damping;
    };
    static Spring spring(Change change);

    DockViewModel(const DockParts& parts, DockEdge& edge, QObject* parent = nullptr);
    ~DockViewModel() override;

    // What the dock's items read and act on; the objects behind them take it from here.
    const DockParts& parts() const override { return m_parts; }
    DockEdge& edge() const { return m_edge; }
    DockHover* hover() const { return m_hover; }
    QString position() const;

    const QVariantList& modes() const { return m_modes; }
    const QString& pendingLabel() const { return m_pendingLabel; }
    DockAppList* apps() const { return m_apps; }
    DockAppList* otherApps() const { return m_otherApps; }
    QString emptyText() const;
    bool showsOtherApps() const;
    QStringList widgets() const;
    QVariantMap widgetSizes() const;
    QString currentModeID() const;
    bool showsWidgets() const;
    int cardHeight() const;
    bool showsStackTiles() const;
    QVariantList minimizedItems() const;
    bool showsVerdict() const;
    QString chipKey() const;
    QString focusShortcut() const;
    DockSectionStyle sectionStyle() const;
    bool vertical() const;
    int iconSize() const;
    double fit() const { return m_fit; }
    bool smallCards() const { return m_smallCards; }
    double barRoom() const;
    QColor modeColor() const;
    QColor barColor() const;
    int marginTop() const;
    int marginBottom() const;
    int marginLeft() const;
    int marginRight() const;
    bool magnifies() const;
    bool showsName() const;
    bool clickToHide() const;
    bool dark() const;
    double glow() const;
    bool switching() const { return m_switching; }
    int ripple() const { return m_ripple; }
    bool reduceMotion() const;
    double springResponse() const { return m_spring.response; }
    double springDamping() const { return m_spring.damping; }

    // The current mode's apps for which the workspace finds a location, in the mode's order.
    QStringList installedApps() const;
    // The running apps outside `installedApps()`, in the workspace's order.
    QStringList otherRunningApps() const;

    // A widget card's height: a side dock's icon size + 4; on a bottom dock 1.55 × the icon
    // size for tall widgets, else icon size + 7.
    static int cardHeight(int iconSize, bool vertical, bool tallWidgets)
    {
        return DockFit::cardHeight(iconSize, vertical, tallWidgets);
    }
    // What the bar holds along the edge now, for fitting its icons to the edge.
    DockFit content() const;

    // The bar measured the items that keep their size whatever the icons' size, along the edge:
    // the mode controls, the empty text and the verdict chip. The icons are fitted to the
    // edge's room from them and from what the bar holds.
    Q_INVOKABLE void measureFixed(double controls, double emptyText, double chip);
    // While the pointer rests on the bar, nothing in it grows: the icons keep their size and
    // the cards their faces (they may still shrink to fit) until it leaves.
    void setFitHeld(bool held);
    bool fitHeld() const { return m_fitHeld; }
    // Asks the engine to switch to the mode with this id (which also cuts or cancels a wait).
    Q_INVOKABLE void switchTo(const QString& modeID);
    Q_INVOKABLE void open(const QString& bundleID);

Q_SIGNALS:
    void modesChanged();
    void pendingLabelChanged();
    void appsChanged();
    void emptyTextChanged();
    void otherAppsChanged();
    void widgetsChanged();
    void stackTilesChanged();
    void verdictChanged();
    void focusShortcutChanged();
    void sectionStyleChanged();
    void edgeChanged();
    void iconSizeChanged();
    void smallCardsChanged();
    void barRoomChanged();
    void magnifiesChanged();
    void showsNameChanged();
    void clickToHideChanged();
    void darkChanged();
    void glowChanged();
    void switchingChanged();
    void rippleChanged();
    void reduceMotionChanged();
    void springChanged();

private:
    void rebuildModes();
    void rebuildApps();
    // Tells the view when the empty bar's text changed: it names the mode, so a switch between
    // two modes that both show no apps changes it too.
    void refreshEmptyText();
    void followPending();
    void refreshPendingLabel();
    // The current mode's id changed: the switch mask for a moment, and the ripple.
    void modeSwitched();
    void setSwitching(bool switching);
    // Fits the icons to the edge's room: the largest size at which the bar fits, from the
    // dock-size setting down to half of it.
    void refit();
    // The icon size by the dock-size setting: small 36, medium 44, large 56.
    int baseIconSize() const;
    void animate(Change change);

    DockParts m_parts;
    ModeEngine& m_engine;
    Workspace& m_workspace;
    Preferences& m_preferences;
    DockEdge& m_edge;
    Clock& m_clock;
    DockHover* m_hover;
    DockAppList* m_apps;
    DockAppList* m_otherApps;
    QVariantList m_modes;
    QString m_pendingLabel;
    Clock::Handle m_tick;
    QString m_currentID;
    QString m_emptyText;
    bool m_switching = false;
    Clock::Handle m_switchingEnd;
    int m_ripple = 0;
    double m_fit = 1.0;
    bool m_smallCards = false;
    bool m_fitHeld = false;
    // The dock-size setting's icon size the last fit was made for.
    int m_fittedBase = 0;
    // The measured items that no icon size changes: the mode controls, the empty text, the chip.
    double m_controlsLength = 0;
    double m_emptyTextLength = 0;
    double m_chipLength = 0;
    Spring m_spring{0.35, 1.0};
};
