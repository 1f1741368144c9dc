/*
 * Connects the settings page's properties to the preferences, mode engine, wallpaper and desktop
 * widgets. setController() fetches these parts from the controller, and attach() keeps them and
 * joins their change signals into changed(), which makes bound controls read their getters again.
 * The setters of page values pass what they accept to the part concerned and emit nothing
 * themselves, so the new state comes back through that part's signal. A part may be missing: its
 * getters then give a fallback and its setters do nothing. Picker indices are positions in lists
 * of cases, presets, corners or screens, and an index outside the list is ignored.
 */
#include "Pelorin/UI/Settings/AppearancePageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Platform/DisplayID.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// The index is the value's position in allCases<E>(), or -1 when it is not in the list. caseAt()
// is the inverse, so both must read the same list.
template <typename E>
int indexOf(E value)
{
    return int(DockAppearance::allCases<E>().indexOf(value));
}

template <typename E>
std::optional<E> caseAt(int index)
{
    const QList<E>& cases = DockAppearance::allCases<E>();
    // An index such as the -1 of indexOf() has to stop here, because at() requires one inside the
    // list.
    if (index < 0 || index >= cases.size())
        return std::nullopt;
    return cases.at(index);
}

// The application's displays, the primary first; each named as the desktop's display settings
// name it (maker and model), else by its output.
QList<AppearancePageModel::Screen> applicationScreens()
{
    QList<QScreen*> list = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // Taking the primary out before putting it in front keeps it from being listed twice: [A, B,
    // C] with primary B becomes [B, A, C]. otherScreens() relies on this order when it drops the
    // first entry.
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    QList<AppearancePageModel::Screen> result;
    for (const QScreen* screen : std::as_const(list)) {
        const QString model = screen->model().trimmed();
        // An empty maker leaves a leading space after the join, which the outer trimmed() removes:
        // "" and "X27" give "X27". Without a model the maker is not used at all.
        QString name = model.isEmpty()
            ? screen->name()
            : QStringList{screen->manufacturer().trimmed(), model}.join(QLatin1Char(' ')).trimmed();
        if (name.isEmpty())
            name = screen->name();
        result.append({name, DisplayID::of(screen)});
    }
    return result;
}

} // namespace

AppearancePageModel::AppearancePageModel(QObject* parent) : QObject(parent) {}

AppearancePageModel::AppearancePageModel(Preferences& preferences, ModeEngine& engine,
                                         ModeWallpaper* wallpaper, DesktopWidgets* desktop,
                                         QObject* parent)
    : QObject(parent)
{
    attach(&preferences, &engine, wallpaper, desktop);
}

AppearancePageModel::~AppearancePageModel() = default;

void AppearancePageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // The old connections must go before new parts are attached, otherwise the former controller's
    // models would keep firing changed() on this page.
    detach();
    m_controller = controller;
    if (controller) {
        // A property the controller lacks gives an invalid QVariant, which converts to a null
        // QObject*, and qobject_cast turns null into null. The part is then simply absent.
        const auto part = [controller](const char* name) {
            return controller->property(name).value<QObject*>();
        };
        auto* widgets = qobject_cast<Widgets*>(part("widgets"));
        attach(qobject_cast<Preferences*>(part("preferences")),
               qobject_cast<ModeEngine*>(part("engine")),
               qobject_cast<ModeWallpaper*>(part("wallpaper")),
               widgets ? &widgets->desktop() : nullptr);
    }
    Q_EMIT controllerChanged();
    // attach() and detach() emit nothing, so this signal is what makes the page read the new
    // parts, or the fallbacks after a null controller.
    Q_EMIT changed();
}

// Appends to m_connections without clearing it, so detach() has to run first when parts are
// already attached. The parts are held in QPointers, which become null when a part is destroyed;
// that is why getters and setters test them on each call.
void AppearancePageModel::attach(Preferences* preferences, ModeEngine* engine,
                                 ModeWallpaper* wallpaper, DesktopWidgets* desktop)
{
    m_preferences = preferences;
    m_engine = engine;
    m_wallpaper = wallpaper;
    m_desktop = desktop;
    const auto emitChanged = [this] { Q_EMIT changed(); };
    if (preferences) {
        // `editedAppearanceChanged` covers the look edited; the rest change what the page shows.
        m_connections << connect(preferences, &Preferences::editedAppearanceChanged, this,
                                 emitChanged)
                      << connect(preferences, &Preferences::matchSystemChanged, this, emitChanged)
                      << connect(preferences, &Preferences::editingDarkChanged, this, emitChanged)
                      << connect(preferences, &Preferences::systemIsDarkChanged, this, emitChanged);
    }
    if (engine)
        m_connections << connect(engine, &ModeEngine::currentChanged, this, emitChanged);
    if (wallpaper)
        m_connections << connect(wallpaper, &ModeWallpaper::isOnChanged, this, emitChanged);
    if (desktop) {
        m_connections << connect(desktop, &DesktopWidgets::cornerChanged, this, emitChanged)
                      << connect(desktop, &DesktopWidgets::displayChanged, this, emitChanged);
    }
    // Only a GUI application has screens (a plain core application is no QGuiApplication).
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // displayTitles and multipleScreens notify through screensChanged, displayIndex through
        // changed. Both are sent because a screen that comes or goes can move the stored display
        // to another index as well as alter the list.
        const auto screensMoved = [this] {
            Q_EMIT screensChanged();
            Q_EMIT changed();
        };
        m_connections << connect(app, &QGuiApplication::screenAdded, this, screensMoved)
                      << connect(app, &QGuiApplication::screenRemoved, this, screensMoved)
                      << connect(app, &QGuiApplication::primaryScreenChanged, this, screensMoved);
    }
}

// Undoes attach(). The connections to the application object do not end with a controller, so
// without the stored handles they would pile up with each change of controller.
void AppearancePageModel::detach()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_preferences = nullptr;
    m_engine = nullptr;
    m_wallpaper = nullptr;
    m_desktop = nullptr;
}

DockAppearance AppearancePageModel::look() const
{
    return m_preferences ? m_preferences->editedAppearance() : DockAppearance();
}

// `change` runs before edit() returns, so callers may capture their arguments by reference. It
// works on a copy: nothing reaches the preferences until setAppearance() receives the whole look.
void AppearancePageModel::edit(const std::function<void(DockAppearance&)>& change)
{
    if (!m_preferences)
        return;
    DockAppearance appearance = m_preferences->editedAppearance();
    change(appearance);
    m_preferences->setAppearance(appearance);
}

bool AppearancePageModel::matchSystem() const
{
    return m_preferences && m_preferences->matchSystem();
}

void AppearancePageModel::setMatchSystem(bool on)
{
    if (m_preferences)
        m_preferences->setMatchSystem(on);
}

bool AppearancePageModel::editsDark() const
{
    if (!m_preferences)
        return false;
    // The system's mode counts only while no choice has been made; a choice of false wins even
    // when the system is dark.
    return m_preferences->editingDark().value_or(m_preferences->systemIsDark());
}

void AppearancePageModel::setEditsDark(bool dark)
{
    if (m_preferences)
        m_preferences->setEditingDark(dark);
}

void AppearancePageModel::leave()
{
    // This tests whether a choice exists, not what it is: a chosen light look (false) is cleared
    // too.
    if (m_preferences && m_preferences->editingDark())
        m_preferences->setEditingDark(std::nullopt);
}

QColor AppearancePageModel::modeColor() const
{
    return m_engine ? m_engine->current().tint.color() : Tint().color();
}

QStringList AppearancePageModel::presetNames()
{
    QStringList names;
    for (const DockAppearance::Preset& preset : DockAppearance::presets())
        names.append(preset.name);
    return names;
}

// If two presets were equal, the first would be reported. One differing field is enough for -1.
int AppearancePageModel::presetIndex(const DockAppearance& appearance)
{
    const QList<DockAppearance::Preset>& presets = DockAppearance::presets();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (presets.at(i).appearance == appearance)
            return int(i);
    }
    return -1;
}

DockAppearance AppearancePageModel::applying(const DockAppearance& preset,
                                             const DockAppearance& current)
{
    DockAppearance result = preset;
    // The one field a preset does not decide. A field added to DockAppearance comes from the
    // preset unless it is carried over here as well.
    result.tallWidgets = current.tallWidgets;
    return result;
}

int AppearancePageModel::selectedPreset() const
{
    return m_preferences ? presetIndex(look()) : -1;
}

void AppearancePageModel::applyPreset(int index)
{
    const QList<DockAppearance::Preset>& presets = DockAppearance::presets();
    if (!m_preferences || index < 0 || index >= presets.size())
        return;
    m_preferences->setAppearance(applying(presets.at(index).appearance, look()));
}

QVariantList AppearancePageModel::presetTiles()
{
    QVariantList tiles;
    // The tiles keep the order of presets(), so a tile's position is the index applyPreset()
    // takes.
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        tiles.append(QVariantMap{{QStringLiteral("name"), preset.name},
                                 {QStringLiteral("look"), QVariant::fromValue(preset.appearance)},
                                 {QStringLiteral("islands"), preset.appearance.islands},
                                 {QStringLiteral("cornerRadius"), preset.appearance.cornerRadius}});
    }
    return tiles;
}

// Titles and cases are matched by position alone, so a case added to or moved in
// allCases<Material>() needs the same change here. The same goes for contrastTitles() and
// widgetStyleTitles() with their enums.
QStringList AppearancePageModel::materialTitles()
{
    return {tr("Liquid Glass"), tr("Frosted"), tr("Crystal"), tr("Solid")};
}

int AppearancePageModel::materialIndex() const
{
    return m_preferences ? indexOf(look().material) : -1;
}

void AppearancePageModel::setMaterialIndex(int index)
{
    if (const auto material = caseAt<DockAppearance::Material>(index))
        edit([&](DockAppearance& a) { a.material = *material; });
}

bool AppearancePageModel::islands() const
{
    return look().islands;
}

void AppearancePageModel::setIslands(bool on)
{
    edit([&](DockAppearance& a) { a.islands = on; });
}

double AppearancePageModel::cornerRadius() const
{
    return look().cornerRadius;
}

void AppearancePageModel::setCornerRadius(double radius)
{
    // The slider's range; a number that is no number would make the look unsavable.
    if (!std::isfinite(radius))
        return;
    // The finite check has to come first: NaN compares false with both bounds, so std::clamp would
    // hand it back unchanged. A radius of 50 is stored as 34 and one of 3 as 8.
    edit([&](DockAppearance& a) {
        a.cornerRadius = std::clamp(radius, minCornerRadius, maxCornerRadius);
    });
}

double AppearancePageModel::tintStrength() const
{
    return look().tintStrength;
}

void AppearancePageModel::setTintStrength(double strength)
{
    // With no tint chosen, the stored strength is left alone. Otherwise a strength of 0 is stored
    // as 0.05, the lower bound.
    if (!std::isfinite(strength) || !strengthEnabled())
        return;
    edit([&](DockAppearance& a) {
        a.tintStrength = std::clamp(strength, minTintStrength, maxTintStrength);
    });
}

bool AppearancePageModel::strengthEnabled() const
{
    return look().tint.kind() != DockAppearance::TintChoice::Case::none;
}

QStringList AppearancePageModel::contrastTitles()
{
    return {tr("Automatic"), tr("Light"), tr("Dark")};
}

int AppearancePageModel::contrastIndex() const
{
    return m_preferences ? indexOf(look().contrast) : -1;
}

void AppearancePageModel::setContrastIndex(int index)
{
    if (const auto contrast = caseAt<DockAppearance::Contrast>(index))
        edit([&](DockAppearance& a) { a.contrast = *contrast; });
}

QStringList AppearancePageModel::widgetStyleTitles()
{
    return {tr("Glass"), tr("Smoke"), tr("Colour"), tr("Tinted"), tr("Bare")};
}

int AppearancePageModel::widgetStyleIndex() const
{
    return m_preferences ? indexOf(look().widgetStyle) : -1;
}

void AppearancePageModel::setWidgetStyleIndex(int index)
{
    if (const auto style = caseAt<DockAppearance::WidgetStyle>(index))
        edit([&](DockAppearance& a) { a.widgetStyle = *style; });
}

bool AppearancePageModel::tallWidgets() const
{
    return look().tallWidgets;
}

void AppearancePageModel::setTallWidgets(bool on)
{
    edit([&](DockAppearance& a) { a.tallWidgets = on; });
}

bool AppearancePageModel::wallpaperOn() const
{
    return m_wallpaper && m_wallpaper->isOn();
}

void AppearancePageModel::setWallpaperOn(bool on)
{
    if (!m_wallpaper)
        return;
    // The current mode goes along with the switch; without an engine the wallpaper gets nullopt in
    // its place.
    m_wallpaper->set(on, m_engine ? std::optional<Mode>(m_engine->current()) : std::nullopt);
}

// The order must follow DesktopWidgets::allCorners(), because cornerIndex() and setCornerIndex()
// use positions in that list.
QStringList AppearancePageModel::cornerTitles()
{
    return {tr("Top left"), tr("Top right")};
}

int AppearancePageModel::cornerIndex() const
{
    return m_desktop ? int(DesktopWidgets::allCorners().indexOf(m_desktop->corner())) : -1;
}

void AppearancePageModel::setCornerIndex(int index)
{
    const QList<DesktopWidgets::Corner>& corners = DesktopWidgets::allCorners();
    if (m_desktop && index >= 0 && index < corners.size())
        m_desktop->setCorner(corners.at(index));
}

QList<AppearancePageModel::Screen> AppearancePageModel::currentScreens() const
{
    // An unset std::function tests false, which selects the application's screens. The list is
    // built anew on each call, so it is not held across screen changes.
    return screens ? screens() : applicationScreens();
}

QList<AppearancePageModel::Screen> AppearancePageModel::otherScreens(const QList<Screen>& screens)
{
    // For a list of one screen or none, mid(1) is empty, and the picker then offers "Main Display"
    // alone.
    return screens.mid(1);
}

int AppearancePageModel::shownDisplay(const std::optional<quint32>& stored,
                                      const QList<Screen>& screens)
{
    // This return also protects the comparison below: a screen without an ID holds nullopt and
    // would otherwise equal an empty `stored`.
    if (!stored)
        return 0;
    const QList<Screen> others = otherScreens(screens);
    for (qsizetype i = 0; i < others.size(); ++i) {
        // The added 1 makes room for "Main Display". With screens of IDs 1, 2 and 3 and 3 stored,
        // the others are [2, 3], the match is at i = 1 and the result is 2.
        if (others.at(i).displayID == stored)
            return int(i) + 1;
    }
    return 0;
}

QStringList AppearancePageModel::displayTitles() const
{
    QStringList titles{tr("Main Display")};
    for (const Screen& screen : otherScreens(currentScreens()))
        titles.append(screen.name);
    return titles;
}

bool AppearancePageModel::multipleScreens() const
{
    return currentScreens().size() >= 2;
}

int AppearancePageModel::displayIndex() const
{
    // Without desktop widgets this is 0 and not -1 as for the corner, since displayTitles() has
    // its first entry in that case too.
    return m_desktop ? shownDisplay(m_desktop->display(), currentScreens()) : 0;
}

void AppearancePageModel::setDisplayIndex(int index)
{
    if (!m_desktop)
        return;
    // "Main Display" clears the stored display instead of storing the first screen's ID, so the
    // choice is not tied to one particular screen.
    if (index == 0) {
        m_desktop->setDisplay(std::nullopt);
        return;
    }
    // Entry 2 of three screens means others.at(1), the third screen. The list is read afresh, so
    // an index chosen before a screen was unplugged can lie past its end and is then dropped.
    const QList<Screen> others = otherScreens(currentScreens());
    if (index < 1 || index > others.size())
        return;
    // A screen that can't be named can't be found again: it is not stored.
    if (const std::optional<quint32> id = others.at(index - 1).displayID)
        m_desktop->setDisplay(id);
}
