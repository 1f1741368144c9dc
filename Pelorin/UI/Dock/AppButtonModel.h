#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/Dock/AppButtonActions.h"
#include "Pelorin/UI/Kit/DockParts.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DockEdge;
class DockHover;
class DockViewModel;
class IconScroll;
class ShownPreviews;

// What one app button of a dock shows and does: the app's icon, name, running state and texts,
// its magnification by the hovered app, the click table, and what resting the pointer on it
// brings (the name label after 0.09 s, window pictures after 0.6 s, the scroll gesture). Made by
// the button's view, which hands it the dock; tests hand it the parts directly. Main thread only.
class AppButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Dock/ShownPreviews.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged)
    Q_PROPERTY(bool inMode READ inMode WRITE setInMode NOTIFY inModeChanged)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY badgeChanged)
    Q_PROPERTY(QStringList row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(QString shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)

    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY iconChanged)
    Q_PROPERTY(QIcon icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY iconChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY textsChanged)
    // Empty while the name label shows on hover.
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY textsChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY textsChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY runningChanged)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY textsChanged)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY dimmedChanged)
    Q_PROPERTY(double magnification READ magnification NOTIFY scaleChanged)
    // The icon's scale: the magnification, else 1.08 while hovered.
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    // Grows by one on every click on an app that is not running: each change replays the bounce.
    Q_PROPERTY(int launches READ launches NOTIFY launchesChanged)
    Q_PROPERTY(bool showsName READ showsName NOTIFY textsChanged)
    Q_PROPERTY(bool showName READ showName NOTIFY showNameChanged)
    // The name label is drawn: wanted, and no preview popover is up.
    Q_PROPERTY(bool nameVisible READ nameVisible NOTIFY showNameChanged)
    Q_PROPERTY(bool showingPreviews READ showingPreviews NOTIFY showingPreviewsChanged)
    Q_PROPERTY(bool hoveringPreviews READ hoveringPreviews NOTIFY hoveringPreviewsChanged)
    Q_PROPERTY(ShownPreviews* shown READ shown CONSTANT)
    // The app's titled windows as the pointer entered: one map each with id, title (plain
    // text), isMinimized and element.
    Q_PROPERTY(QVariantList windows READ windows NOTIFY windowsChanged)

public:
    static constexpr double nameDelay = 0.09;
    static constexpr double previewDelay = 0.6;
    static constexpr double previewHideDelay = 0.3;
    static constexpr double hoverScale = 1.08;

    explicit AppButtonModel(QObject* parent = nullptr);
    AppButtonModel(const DockParts& parts, DockHover& hover, DockEdge& edge,
                   QObject* parent = nullptr);
    ~AppButtonModel() override;

    // The factor of the icon at `bundleID` when `hovered` is the app under the pointer in its
    // dock: 1.3 under the pointer, 1.225 and 1.075 one and two places away in the same row.
    static double magnification(bool magnifies, const QString& hovered, const QStringList& row,
                                const QString& bundleID);

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    const QString& bundleID() const { return m_bundleID; }
    void setBundleID(const QString& bundleID);
    bool inMode() const { return m_inMode; }
    void setInMode(bool inMode);
    const QString& badge() const { return m_badge; }
    void setBadge(const QString& badge);
    const QStringList& row() const { return m_row; }
    void setRow(const QStringList& row);
    const QString& shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut);

    bool hasIcon() const { return m_icon.has_value(); }
    QIcon icon() const { return m_icon.value_or(QIcon()); }
    bool running() const { return m_running; }
    const QString& displayName() const { return m_displayName; }
    QString helpText() const;
    QString toolTip() const;
    QString nameText() const;
    QString accessibleValue() const;
    QString accessibleHint() const;
    bool dimmed() const { return !m_inMode && !m_hovering; }
    double magnification() const { return m_magnification; }
    double scale() const;
    bool hovering() const { return m_hovering; }
    int launches() const { return m_launches; }
    bool magnifies() const;
    bool showsName() const;
    bool clickToHide() const;
    bool showName() const { return m_showName; }
    bool nameVisible() const { return m_showName && !m_showingPreviews; }
    bool showingPreviews() const { return m_showingPreviews; }
    bool hoveringPreviews() const { return m_hoveringPreviews; }
    ShownPreviews* shown() const { return m_shown; }
    const QVariantList& windows() const { return m_windows; }
    bool isScrollWatching() const;

    // A click, with the keyboard modifiers held (Qt::KeyboardModifiers).
    Q_INVOKABLE void click(int modifiers);
    // The pointer entered (true) or left the button.
    Q_INVOKABLE void hover(bool inside);
    // The pointer entered or left the preview popover.
    Q_INVOKABLE void hoverPreviews(bool inside);
    // The preview with this id was picked: the popover closes and that window comes forward.
    Q_INVOKABLE void pick(quint32 previewID);
    // The button leaves the dock.
    Q_INVOKABLE void disappear();
    // The accessibility actions.
    Q_INVOKABLE void showAllWindows();
    Q_INVOKABLE void hideApp();
    Q_INVOKABLE void reveal();

Q_SIGNALS:
    void dockChanged();
    void bundleIDChanged();
    void inModeChanged();
    void badgeChanged();
    void rowChanged();
    void shortcutChanged();
    void iconChanged();
    void runningChanged();
    void textsChanged();
    void dimmedChanged();
    void scaleChanged();
    void hoveringChanged();
    void launchesChanged();
    void showNameChanged();
    void showingPreviewsChanged();
    void hoveringPreviewsChanged();
    void windowsChanged();

private:
    void attach(const DockParts& parts, DockHover& hover, DockEdge& edge);
    void refreshApp();
    void refreshRunning();
    void refreshScale();
    void setHovering(bool hovering);
    void setShowName(bool show);
    void setShowingPreviews(bool showing);
    void setHoveringPreviews(bool hovering);
    void setWindows(const QVariantList& windows);
    void updateName();
    void updatePreviews();
    AppButtonActions::Situation situation();

    QPointer<DockViewModel> m_dock;
    std::optional<DockParts> m_parts;
    QPointer<DockHover> m_hover;
    QPointer<DockEdge> m_edge;
    QList<QMetaObject::Connection> m_connections;

    QString m_bundleID;
    bool m_inMode = true;
    QString m_badge;
    QStringList m_row;
    QString m_shortcut;

    std::optional<QIcon> m_icon;
    QString m_displayName;
    bool m_running = false;
    double m_magnification = 1;
    double m_scale = 1;
    bool m_hovering = false;
    int m_launches = 0;
    bool m_showName = false;
    bool m_showingPreviews = false;
    bool m_hoveringPreviews = false;
    QVariantList m_windows;
    ShownPreviews* m_shown;
    IconScroll* m_scroll = nullptr;
    Clock::Handle m_nameTask;
    Clock::Handle m_previewTask;
    // Counts preview plans: a capture answers only the plan it was started for.
    quint64 m_previewPlan = 0;
};
