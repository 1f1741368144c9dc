#pragma once

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Models/WidgetSize.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CardPlace;
class DesktopWidgets;
class ModeEngine;
class SettingsSelection;
class Widgets;

// The widget gallery of the settings window: which mode it edits, the kinds that pass the search
// grouped by category, and for each kind whether it stands in that mode's dock and on its desktop
// and at which size. The buttons of the page write through the engine and the desktop lists.
// It reads the controller's `galleryPlace` (whose parts it uses) and `settingsSelection`.
// Lives with the page: the sizes picked and the search start empty with each page.
class WidgetsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // The place the previews stand in.
    Q_PROPERTY(CardPlace* place READ place NOTIFY controllerChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // The edited mode; empty texts without a controller.
    Q_PROPERTY(QString modeID READ modeID NOTIFY changed)
    Q_PROPERTY(QString modeName READ modeName NOTIFY changed)
    Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY changed)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY changed)
    // Every mode for the picker, in order: { id, name, symbol }.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY changed)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY changed)
    // The shown categories: { title, kinds: [{ kind, title, symbol, detail, accent }] }.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // Kind (stored name) to { size, docked, onDesktop } for the edited mode.
    Q_PROPERTY(QVariantMap states READ states NOTIFY changed)
    Q_PROPERTY(int previewCardHeight READ previewCardHeight NOTIFY lookChanged)
    // The previews are drawn in the dark scheme (the appearance's contrast is dark).
    Q_PROPERTY(bool previewDark READ previewDark NOTIFY lookChanged)
    Q_PROPERTY(QStringList sizeTitles READ sizeTitles CONSTANT)
    // Whether the page is on screen: every widget model runs while it is.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit WidgetsPageModel(QObject* parent = nullptr);
    ~WidgetsPageModel() override;

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);
    CardPlace* place() const;

    const QString& search() const { return m_search; }
    void setSearch(const QString& text);

    // The edited mode: the selection's widgets mode when a mode has that id, else the current
    // mode; none without a controller.
    std::optional<Mode> mode() const;
    QString modeID() const;
    QString modeName() const;
    QString modeSymbol() const;
    QColor modeColor() const;
    QVariantList modes() const;
    int modeIndex() const;
    QVariantList sections() const;
    QVariantMap states() const;
    int previewCardHeight() const;
    bool previewDark() const;
    static QStringList sizeTitles();
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    // The rules.
    // Whether a kind passes the search: an empty search, or its title or description holds the
    // text as typed, in any letter case.
    static bool passes(DockWidget kind, const QString& search);
    // The categories with kinds that pass, each with its passing kinds, in catalogue order; with
    // a search (not only blanks), those whose name holds it come first, in each section and
    // among the sections.
    static QList<QPair<DockWidget::Category, QList<DockWidget>>> filtered(const QString& search);
    // The height of a preview card for a dock size, tall or not.
    static int previewCardHeight(Preferences::DockSize size, bool tallWidgets);
    // The size a kind shows: its size in the mode's dock, else on the mode's desktop, else the
    // one picked on this page, else medium.
    WidgetSize sizeOf(DockWidget kind) const;
    bool isDocked(DockWidget kind) const;
    bool isOnDesktop(DockWidget kind) const;

    // The hover help of the place buttons.
    Q_INVOKABLE static QString dockHelp(const QString& modeName, bool present);
    Q_INVOKABLE static QString desktopHelp(const QString& modeName, bool present);

    // Picking a mode in the picker: the gallery edits it; the current mode stays.
    Q_INVOKABLE void chooseMode(const QString& modeID);
    // "Dock": decided by the mode as it is stored now, so a stale button never docks a kind twice:
    // a kind in the dock leaves it (every item of it), another one is appended at its size.
    Q_INVOKABLE void toggleDock(const QString& kind);
    // "Desktop": likewise by the desktop list as it is now.
    Q_INVOKABLE void toggleDesktop(const QString& kind);
    // A size picked on an item: kept for the kind, and given to its item in the mode's dock and
    // on its desktop.
    Q_INVOKABLE void setSize(const QString& kind, const QString& size);

Q_SIGNALS:
    void controllerChanged();
    void searchChanged();
    void sectionsChanged();
    void changed();
    void lookChanged();
    void shownChanged();

private:
    void write(const Mode& edited);
    DesktopWidgets* desktop() const;

    QPointer<QObject> m_controller;
    QPointer<CardPlace> m_place;
    QPointer<SettingsSelection> m_selection;
    QPointer<ModeEngine> m_engine;
    QPointer<Preferences> m_preferences;
    QPointer<Widgets> m_widgets;
    QString m_search;
    QHash<DockWidget, WidgetSize> m_sizes;
    bool m_shown = false;
};
