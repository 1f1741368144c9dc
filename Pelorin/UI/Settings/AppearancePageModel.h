#pragma once

#include "Pelorin/Models/DockAppearance.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DesktopWidgets;
class ModeEngine;
class ModeWallpaper;
class Preferences;

// The appearance page of the settings window: the dock's look (theme presets, material, islands,
// corners, tint strength, contrast, widget style, tall widgets), whether the dock keeps a second
// look for dark mode and which of the two is edited, the mode wallpapers and where the desktop
// widgets stand. Every control writes straight into the model it shows; a field of the look is
// changed by reading the look in effect, changing that field and writing the whole look back,
// so the edit lands in the look being edited (light or dark). Main thread only.
class AppearancePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)

    Q_PROPERTY(bool matchSystem READ matchSystem WRITE setMatchSystem NOTIFY changed)
    // The look the "Editing" row shows: the one chosen, else the system's.
    Q_PROPERTY(bool editsDark READ editsDark WRITE setEditsDark NOTIFY changed)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY changed)

    Q_PROPERTY(QStringList presetNames READ presetNames CONSTANT)
    // What a preset's tile draws: {name, look (a DockAppearance), islands, cornerRadius}.
    Q_PROPERTY(QVariantList presetTiles READ presetTiles CONSTANT)
    // The preset equal to the look in effect in every field; -1 for none.
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY changed)

    Q_PROPERTY(QStringList materialTitles READ materialTitles CONSTANT)
    Q_PROPERTY(int materialIndex READ materialIndex WRITE setMaterialIndex NOTIFY changed)
    Q_PROPERTY(bool islands READ islands WRITE setIslands NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(double tintStrength READ tintStrength WRITE setTintStrength NOTIFY changed)
    Q_PROPERTY(bool strengthEnabled READ strengthEnabled NOTIFY changed)
    Q_PROPERTY(QStringList contrastTitles READ contrastTitles CONSTANT)
    Q_PROPERTY(int contrastIndex READ contrastIndex WRITE setContrastIndex NOTIFY changed)
    Q_PROPERTY(QStringList widgetStyleTitles READ widgetStyleTitles CONSTANT)
    Q_PROPERTY(int widgetStyleIndex READ widgetStyleIndex WRITE setWidgetStyleIndex NOTIFY changed)
    Q_PROPERTY(bool tallWidgets READ tallWidgets WRITE setTallWidgets NOTIFY changed)

    Q_PROPERTY(bool wallpaperOn READ wallpaperOn WRITE setWallpaperOn NOTIFY changed)
    Q_PROPERTY(QStringList cornerTitles READ cornerTitles CONSTANT)
    Q_PROPERTY(int cornerIndex READ cornerIndex WRITE setCornerIndex NOTIFY changed)
    // "Main Display", then every screen but the first.
    Q_PROPERTY(QStringList displayTitles READ displayTitles NOTIFY screensChanged)
    Q_PROPERTY(bool multipleScreens READ multipleScreens NOTIFY screensChanged)
    Q_PROPERTY(int displayIndex READ displayIndex WRITE setDisplayIndex NOTIFY changed)

public:
    // One display as the screen picker lists it.
    struct Screen {
        QString name;
        std::optional<quint32> displayID;
        bool operator==(const Screen&) const = default;
    };

    static constexpr double minCornerRadius = 8;
    static constexpr double maxCornerRadius = 34;
    static constexpr double minTintStrength = 0.05;
    static constexpr double maxTintStrength = 1.0;

    explicit AppearancePageModel(QObject* parent = nullptr);
    // Reads the parts directly (tests); `wallpaper` and `desktop` may be null.
    AppearancePageModel(Preferences& preferences, ModeEngine& engine, ModeWallpaper* wallpaper,
                        DesktopWidgets* desktop, QObject* parent = nullptr);
    ~AppearancePageModel() override;

    // The displays in the system's order, the primary first; the application's screens unless set.
    std::function<QList<Screen>()> screens;

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    bool matchSystem() const;
    void setMatchSystem(bool on);
    bool editsDark() const;
    void setEditsDark(bool dark);
    // The page leaves the screen: the dock follows the system's mode again.
    Q_INVOKABLE void leave();
    QColor modeColor() const;

    static QStringList presetNames();
    static QVariantList presetTiles();
    int selectedPreset() const;
    // Gives the look being edited the preset's look, keeping its own tall widgets.
    Q_INVOKABLE void applyPreset(int index);

    static QStringList materialTitles();
    int materialIndex() const;
    void setMaterialIndex(int index);
    bool islands() const;
    void setIslands(bool on);
    double cornerRadius() const;
    void setCornerRadius(double radius);
    double tintStrength() const;
    void setTintStrength(double strength);
    bool strengthEnabled() const;
    static QStringList contrastTitles();
    int contrastIndex() const;
    void setContrastIndex(int index);
    static QStringList widgetStyleTitles();
    int widgetStyleIndex() const;
    void setWidgetStyleIndex(int index);
    bool tallWidgets() const;
    void setTallWidgets(bool on);

    bool wallpaperOn() const;
    void setWallpaperOn(bool on);
    static QStringList cornerTitles();
    int cornerIndex() const;
    void setCornerIndex(int index);
    QStringList displayTitles() const;
    bool multipleScreens() const;
    int displayIndex() const;
    void setDisplayIndex(int index);

    // The rules, as pure functions.
    // The preset whose look equals `appearance` in all eight fields; -1 for none.
    static int presetIndex(const DockAppearance& appearance);
    // The preset's look with the tall widgets of the look in effect.
    static DockAppearance applying(const DockAppearance& preset, const DockAppearance& current);
    // The picker's entries after "Main Display": every screen but the first.
    static QList<Screen> otherScreens(const QList<Screen>& screens);
    // The entry showing `stored` (0 "Main Display", i for otherScreens()[i - 1]): 0 when nothing
    // is stored, the stored screen is not connected, or it is the first screen.
    static int shownDisplay(const std::optional<quint32>& stored, const QList<Screen>& screens);

Q_SIGNALS:
    void controllerChanged();
    void changed();
    void screensChanged();

private:
    void attach(Preferences* preferences, ModeEngine* engine, ModeWallpaper* wallpaper,
                DesktopWidgets* desktop);
    void detach();
    DockAppearance look() const;
    void edit(const std::function<void(DockAppearance&)>& change);
    QList<Screen> currentScreens() const;

    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    QPointer<ModeEngine> m_engine;
    QPointer<ModeWallpaper> m_wallpaper;
    QPointer<DesktopWidgets> m_desktop;
    QList<QMetaObject::Connection> m_connections;
};
