/*
 * Turns the state of the mode engine, the workspace, the preferences, the screen edge and a few
 * services into the values a dock bar shows, and passes the bar's requests back. The constructor
 * ties the sources' signals to handlers; one that picks a spring does so first, then rebuilds a
 * cached list or announces getters that read the sources afresh. What alters the bar's content or
 * its room also leads to refit, which settles the icon size and whether the cards are small,
 * partly from lengths the view measures and hands in. Cached values are stored before their signal
 * goes out, so a listener reads the new ones.
 */
#include "Pelorin/UI/Dock/DockViewModel.h"

#include "Pelorin/Core/AppBadges.h"
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/MinimizedWindows.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/UI/Dock/DockAppList.h"
#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockHover.h"
#include "Pelorin/UI/Dock/VerdictChip.h"

#include <algorithm>
#include <cmath>

namespace {

// The current item sits on its tint, a waiting one on the tint at 55 %; the others on nothing.
QColor itemBackground(const Mode& mode, bool isCurrent, bool isPending)
{
    QColor color = mode.tint.color();
    if (isPending)
        color.setAlphaF(0.55f);
    else if (!isCurrent)
        color = Qt::transparent;
    return color;
}

// White on the tint, full or at 55 %; black at 75 % where the item has no background of its own.
QColor itemForeground(bool onTint)
{
    return onTint ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.75f);
}

} // namespace

DockViewModel::DockViewModel(const DockParts& parts, DockEdge& edge, QObject* parent)
    : CardPlace(parent),
      m_parts(parts),
      m_engine(parts.engine),
      m_workspace(parts.workspace),
      m_preferences(parts.preferences),
      m_edge(edge),
      m_clock(parts.platform.clock),
      m_hover(new DockHover(this)),
      m_apps(new DockAppList(this)),
      m_otherApps(new DockAppList(this)),
      m_currentID(parts.engine.current().id)
{
    connect(&m_engine, &ModeEngine::modesChanged, this, [this] {
        rebuildModes();
        rebuildApps();
    });
    connect(&m_engine, &ModeEngine::currentChanged, this, [this] {
        // The spring is chosen before anything is announced, so a view that moves on one of the
        // signals below finds the new one already set. The other handlers that call animate keep
        // the same order.
        animate(Change::mode);
        // The signal alone does not mean a switch: only a different id starts the switching phase
        // and the ripple. This comes before the rebuilds, so `switching` is already on when the
        // new lists reach the views.
        if (m_engine.current().id != m_currentID)
            modeSwitched();
        rebuildModes();
        rebuildApps();
        Q_EMIT widgetsChanged();
        Q_EMIT verdictChanged();
        Q_EMIT sectionStyleChanged();
    });
    connect(&m_engine, &ModeEngine::pendingChanged, this, [this] {
        animate(Change::pending);
        rebuildModes();
        followPending();
    });
    // Both running signals share this handler because rebuildApps reads both sources: the set
    // marks which of the mode's apps run, the list supplies the other running apps.
    const auto running = [this] {
        animate(Change::running);
        rebuildApps();
    };
    connect(&m_workspace, &Workspace::runningChanged, this, running);
    connect(&m_workspace, &Workspace::runningAppsChanged, this, running);
    // Neither this nor a change of the app modifiers picks a spring, so whatever moves uses the
    // one set last.
    connect(&m_workspace, &Workspace::installedAppsChanged, this, &DockViewModel::rebuildApps);
    connect(&m_preferences, &Preferences::appModifiersChanged, this, &DockViewModel::rebuildApps);
    connect(&m_preferences, &Preferences::dockSizeChanged, this, [this] {
        animate(Change::dockSize);
        refit();
        // Announced here although refit can do it too: refit takes its earlier size with the new
        // preference already in force. Going from 44 to 56 at a fit of 1, with room for it, it
        // compares 56 with 56 and says nothing.
        Q_EMIT iconSizeChanged();
        Q_EMIT sectionStyleChanged();
    });
    connect(&m_preferences, &Preferences::focusShortcutChanged, this,
            &DockViewModel::focusShortcutChanged);
    connect(&m_edge, &DockEdge::positionChanged, this, [this] {
        Q_EMIT edgeChanged();
        Q_EMIT showsNameChanged();
        Q_EMIT sectionStyleChanged();
        refreshEmptyText(); // the empty text depends on the edge
        refit();
    });
    // Another screen, or an edge of another length.
    connect(&m_edge, &DockEdge::roomChanged, this, [this] {
        refit();
        Q_EMIT barRoomChanged();
    });
    // What the bar holds changed: the icons fit afresh.
    connect(m_apps, &DockAppList::countChanged, this, &DockViewModel::refit);
    connect(m_otherApps, &DockAppList::countChanged, this, &DockViewModel::refit);
    // This and the next three are the model's own signals, connected before a view can connect to
    // them. Qt calls slots in the order of connection, so the fit is done, and a new icon size
    // told, before a view hears of the new content.
    connect(this, &DockViewModel::otherAppsChanged, this, &DockViewModel::refit);
    connect(this, &DockViewModel::widgetsChanged, this, &DockViewModel::refit);
    connect(this, &DockViewModel::stackTilesChanged, this, &DockViewModel::refit);
    connect(this, &DockViewModel::verdictChanged, this, &DockViewModel::refit);

    connect(&m_preferences, &Preferences::magnifyChanged, this, [this] {
        Q_EMIT magnifiesChanged();
        Q_EMIT showsNameChanged();
    });
    // Magnifying stops under reduced motion, but showsName does not depend on it, so no change of
    // the name is announced here.
    connect(&parts.platform.screens, &ScreenSource::reduceMotionChanged, this, [this] {
        Q_EMIT reduceMotionChanged();
        Q_EMIT magnifiesChanged();
    });
    connect(&m_preferences, &Preferences::clickToHideChanged, this,
            &DockViewModel::clickToHideChanged);
    connect(&m_preferences, &Preferences::appearanceChanged, this, [this] {
        animate(Change::appearance);
        refit(); // islands and tall widgets take another length
        Q_EMIT darkChanged();
        Q_EMIT sectionStyleChanged();
    });
    connect(&m_preferences, &Preferences::systemIsDarkChanged, this, &DockViewModel::darkChanged);
    connect(&m_preferences, &Preferences::focusGlowChanged, this, &DockViewModel::glowChanged);
    // With the preference off, glow() stays at 0 whatever the level, so a new level is not passed
    // on.
    connect(&parts.focusGlow, &FocusGlow::levelChanged, this, [this] {
        if (m_preferences.focusGlow())
            Q_EMIT glowChanged();
    });

    connect(&parts.classifier, &Classifier::frontChanged, this, [this] {
        animate(Change::front);
        Q_EMIT verdictChanged();
    });
    // Focus changes no value kept here; it only picks the spring for what moves along with it.
    connect(&parts.focus, &FocusSession::isOnChanged, this, [this] { animate(Change::focus); });
    // Replacement governs two parts of the bar: rebuildApps fills or empties the other running
    // apps, and the signal has the stack tiles read and fitted again.
    connect(&parts.dockReplacement, &DockReplacement::isOnChanged, this, [this] {
        animate(Change::replacement);
        rebuildApps();
        Q_EMIT stackTilesChanged();
    });
    connect(&parts.minimizedWindows, &MinimizedWindows::itemsChanged, this, [this] {
        animate(Change::minimized);
        Q_EMIT stackTilesChanged();
    });
    connect(&parts.badges, &AppBadges::labelsChanged, this, [this] {
        animate(Change::badges);
        rebuildApps();
    });

    // The first fill, since the sources may hold state from before the connections above. A switch
    // that is already waiting gets its tick from followPending.
    rebuildModes();
    rebuildApps();
    followPending();
}

DockViewModel::~DockViewModel() = default;

QString DockViewModel::position() const
{
    switch (m_edge.position()) {
    case Preferences::DockPosition::left:
        return QStringLiteral("left");
    case Preferences::DockPosition::right:
        return QStringLiteral("right");
    case Preferences::DockPosition::bottom:
        break;
    }
    return QStringLiteral("bottom");
}

// Makes the whole list anew and announces it without comparing. The countdown stays out of it: it
// has a label of its own, so a tick leaves the mode items alone.
void DockViewModel::rebuildModes()
{
    const Mode& current = m_engine.current();
    const auto& pending = m_engine.pending();
    QVariantList list;
    for (const Mode& mode : m_engine.modes()) {
        const bool isCurrent = mode.id == current.id;
        // The current mode is never marked as pending, even if the waiting switch names it. An
        // item thus has one of the two states at most, which lets itemBackground test for pending
        // first.
        const bool isPending = !isCurrent && pending && pending->mode.id == mode.id;
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("isCurrent"), isCurrent},
            {QStringLiteral("isPending"), isPending},
            {QStringLiteral("label"), isCurrent ? mode.name : QString()},
            {QStringLiteral("background"), itemBackground(mode, isCurrent, isPending)},
            {QStringLiteral("foreground"), itemForeground(isCurrent || isPending)},
        });
    }
    m_modes = list;
    Q_EMIT modesChanged();
}

// Fills both app lists from scratch. The ids are compared before and after, so appsChanged is for
// icons that come, go or change places; a new badge, shortcut or running mark leaves the ids alone
// and travels only with the entries given to the list.
void DockViewModel::rebuildApps()
{
    const QSet<QString>& running = m_workspace.running();
    const QString& modeID = m_engine.current().id;
    const QStringList installed = installedApps();
    QList<DockAppList::Entry> modeEntries;
    for (int i = 0; i < installed.size(); ++i) {
        const QString& bundleID = installed.at(i);
        // The shortcut goes by the place among the installed apps, not in the mode's own list: if
        // the first of three apps is not installed, the second one gets index 0.
        modeEntries.append({DockArrival::identity(modeID, bundleID), bundleID,
                            running.contains(bundleID),
                            m_parts.badges.label(bundleID).value_or(QString()),
                            m_preferences.appShortcut(i).value_or(QString())});
    }
    const bool hadApps = m_apps->count() > 0;
    const QStringList idsBefore = m_apps->ids();
    m_apps->setEntries(modeEntries);

    QList<DockAppList::Entry> otherEntries;
    if (m_parts.dockReplacement.isOn()) {
        for (const QString& bundleID : otherRunningApps()) {
            // These are here because they run, hence the fixed true. They get no shortcut, as the
            // indexes belong to the mode's apps.
            otherEntries.append({bundleID, bundleID, true,
                                 m_parts.badges.label(bundleID).value_or(QString()), QString()});
        }
    }
    const bool showedOthers = showsOtherApps();
    m_otherApps->setEntries(otherEntries);

    if (m_apps->ids() != idsBefore || hadApps != (m_apps->count() > 0))
        Q_EMIT appsChanged();
    if (showsOtherApps() != showedOthers)
        Q_EMIT otherAppsChanged();
    // Has to follow setEntries on the mode's apps, because the text depends on their count.
    refreshEmptyText();
}

void DockViewModel::refreshEmptyText()
{
    QString text = emptyText();
    if (text == m_emptyText)
        return;
    m_emptyText = std::move(text);
    Q_EMIT emptyTextChanged();
}

void DockViewModel::followPending()
{
    // Only a waiting switch ticks; the tick refreshes nothing but the countdown text.
    if (m_engine.pending()) {
        // When one waiting switch replaces another, the running tick is kept rather than doubled.
        // The refresh at the end shows the new name and deadline at once, without waiting for the
        // next second.
        if (!m_tick)
            m_tick = m_clock.every(1.0, [this] { refreshPendingLabel(); });
    } else {
        m_tick.reset();
    }
    refreshPendingLabel();
}

void DockViewModel::refreshPendingLabel()
{
    QString label;
    if (const auto& pending = m_engine.pending()) {
        label = pending->mode.name + QLatin1Char(' ')
                + countdownText(pending->deadline, m_clock.now());
    }
    // Compares the finished text, so a tick that leaves the countdown reading the same sends no
    // signal. With no switch waiting, the text is empty.
    if (label == m_pendingLabel)
        return;
    m_pendingLabel = label;
    Q_EMIT pendingLabelChanged();
}

// An app counts as installed when the workspace has a url for it. The mode's order is kept, and it
// sets both the order of the entries and the index of each shortcut.
QStringList DockViewModel::installedApps() const
{
    QStringList ids;
    for (const QString& bundleID : m_engine.current().apps) {
        if (m_workspace.url(bundleID))
            ids.append(bundleID);
    }
    return ids;
}

// Only the mode's installed apps are left out. An app that the mode lists but that has no url
// still appears here when it is among the running ones.
QStringList DockViewModel::otherRunningApps() const
{
    const QStringList installed = installedApps();
    const QSet<QString> inMode(installed.begin(), installed.end());
    QStringList ids;
    for (const QString& bundleID : m_workspace.runningApps()) {
        if (!inMode.contains(bundleID))
            ids.append(bundleID);
    }
    return ids;
}

QString DockViewModel::emptyText() const
{
    if (m_apps->count() > 0)
        return {};
    if (vertical())
        return tr("No apps");
    const Mode& current = m_engine.current();
    // Tells two empty rows apart: the mode lists apps but none is installed, or it lists none. For
    // a mode called Work that gives "No Work apps installed" or "No apps in Work yet".
    if (!current.apps.isEmpty())
        return tr("No %1 apps installed").arg(current.name);
    return tr("No apps in %1 yet").arg(current.name);
}

bool DockViewModel::vertical() const
{
    return m_edge.position() != Preferences::DockPosition::bottom;
}

// m_fit is the fitted size as a share of the base, and rounding brings back the whole number refit
// chose: 37 / 44 is about 0.841, and 44 times that gives 37. The base follows the preference at
// once, so after a change of dock size this uses the old share until refit runs.
int DockViewModel::iconSize() const
{
    return int(std::round(baseIconSize() * m_fit));
}

int DockViewModel::baseIconSize() const
{
    int base = 44;
    switch (m_preferences.dockSize()) {
    case Preferences::DockSize::small:
        base = 36;
        break;
    case Preferences::DockSize::medium:
        base = 44;
        break;
    case Preferences::DockSize::large:
        base = 56;
        break;
    }
    return base;
}

// A snapshot for the fit, taken from the present state at each call. Parts that are not shown
// count as nothing, and m_smallCards goes in too, so the fit is told which card size is in use.
DockFit DockViewModel::content() const
{
    DockFit content;
    content.islands = m_preferences.appearance().islands;
    content.vertical = vertical();
    content.tallWidgets = m_preferences.appearance().tallWidgets;
    content.controls = m_controlsLength;
    content.apps = m_apps->count();
    content.emptyText = m_emptyTextLength;
    for (const WidgetItem& item : m_engine.current().widgets)
        content.cards.append(item.size);
    content.otherApps = showsOtherApps() ? m_otherApps->count() : 0;
    // Two tiles, the downloads and the trash, stand whatever is minimized, and each minimized
    // window adds one: three windows make 5.
    if (showsStackTiles())
        content.tiles = 2 + int(m_parts.minimizedWindows.items().size());
    content.chip = showsVerdict() ? m_chipLength : 0;
    // Passed whether or not a chip shows, unlike the chip's own length on the line before.
    content.chipRoom = VerdictChip::longest(vertical());
    content.smallCards = m_smallCards;
    return content;
}

void DockViewModel::measureFixed(double controls, double emptyText, double chip)
{
    // A length that is NaN, infinite, zero or negative becomes 0, so it cannot spoil the sums of
    // the fit.
    const auto sane = [](double length) { return std::isfinite(length) && length > 0 ? length : 0.0; };
    m_controlsLength = sane(controls);
    m_emptyTextLength = sane(emptyText);
    m_chipLength = sane(chip);
    refit();
}

// While held, icons may shrink but not grow, and small cards stay small. Starting the hold changes
// nothing by itself; ending it fits again, which lets the icons grow back to what the room allows.
void DockViewModel::setFitHeld(bool held)
{
    if (held == m_fitHeld)
        return;
    m_fitHeld = held;
    if (!held)
        refit();
}

// Asks for the largest fit for the present content and room, limits it while the fit is held, then
// stores it as a share of the base and tells what changed. The signals it sends are not among
// those that call refit, so it does not set itself off again.
void DockViewModel::refit()
{
    const int base = baseIconSize();
    DockFit::Fitted fitted = content().fitted(base, m_edge.room());
    const int before = iconSize();
    // The hold applies only within one base size. After a change of dock size the old limit would
    // belong to another base, so the new fit is taken as it is.
    if (m_fitHeld && base == m_fittedBase) {
        if (m_smallCards && !fitted.smallCards) {
            // The size in `fitted` was worked out with the larger cards. As the cards stay small,
            // the icon size is asked for again with small ones.
            DockFit small = content();
            small.smallCards = true;
            fitted = {small.iconSize(base, m_edge.room()), true};
        }
        // With icons at 40, an app that leaves may allow 44, yet they stay at 40 until the hold
        // ends; one that comes and allows only 38 brings them down to 38.
        fitted.iconSize = std::min(fitted.iconSize, before);
    }
    m_fittedBase = base;
    const double fit = double(fitted.iconSize) / base;
    const bool smallBefore = m_smallCards;
    // Both results are stored before the first signal, so a listener never sees a new icon size
    // beside the old choice of cards.
    m_fit = fit;
    m_smallCards = fitted.smallCards;
    // The section style is told as well, because its divider length is taken from the icon size.
    if (iconSize() != before) {
        Q_EMIT iconSizeChanged();
        Q_EMIT sectionStyleChanged();
    }
    if (m_smallCards != smallBefore)
        Q_EMIT smallCardsChanged();
}

double DockViewModel::barRoom() const
{
    return DockFit::longest(m_edge.room());
}

int DockViewModel::cardHeight() const
{
    return cardHeight(iconSize(), vertical(), m_preferences.appearance().tallWidgets);
}

bool DockViewModel::showsOtherApps() const
{
    return m_parts.dockReplacement.isOn() && m_otherApps->count() > 0;
}

QStringList DockViewModel::widgets() const
{
    QStringList kinds;
    for (const WidgetItem& item : m_engine.current().widgets)
        kinds.append(item.kind.rawValue());
    return kinds;
}

// Keyed by the widget's kind, so if two widgets of a mode share a kind, the later one's size is
// the one kept.
QVariantMap DockViewModel::widgetSizes() const
{
    QVariantMap sizes;
    for (const WidgetItem& item : m_engine.current().widgets)
        sizes.insert(item.kind.rawValue(), item.size.rawValue());
    return sizes;
}

QString DockViewModel::currentModeID() const
{
    return m_engine.current().id;
}

bool DockViewModel::showsWidgets() const
{
    return !m_engine.current().widgets.isEmpty();
}

bool DockViewModel::showsStackTiles() const
{
    return m_parts.dockReplacement.isOn();
}

// Empty while the stack tiles are not shown, in step with content(), which counts minimized
// windows only then.
QVariantList DockViewModel::minimizedItems() const
{
    QVariantList items;
    if (!showsStackTiles())
        return items;
    for (const MinimizedWindows::Item& item : m_parts.minimizedWindows.items()) {
        items.append(QVariantMap{{QStringLiteral("key"), QString::number(item.id)},
                                 {QStringLiteral("title"), item.title}});
    }
    return items;
}

bool DockViewModel::showsVerdict() const
{
    return m_parts.classifier.front().has_value();
}

QString DockViewModel::chipKey() const
{
    const auto& front = m_parts.classifier.front();
    return front ? front->chipKey(m_engine.current().id) : QString();
}

QString DockViewModel::focusShortcut() const
{
    const auto shortcut = m_preferences.focusShortcut();
    return shortcut ? shortcut->text() : QString();
}

DockSectionStyle DockViewModel::sectionStyle() const
{
    const DockAppearance appearance = m_preferences.appearance();
    DockSectionStyle style;
    style.islands = appearance.islands;
    style.vertical = vertical();
    style.modeColor = modeColor();
    // Icons of 44 give dividers of 33.
    style.dividerLength = 0.75 * iconSize();
    style.cornerRadius = appearance.cornerRadius;
    return style;
}

// A change of mode is the only one with a damping below 1, and badges have the shortest response.
// The grouped changes share the values at the end.
DockViewModel::Spring DockViewModel::spring(Change change)
{
    switch (change) {
    case Change::mode:
        return {0.45, 0.8};
    case Change::appearance:
        return {0.45, 1.0};
    case Change::badges:
        return {0.25, 1.0};
    case Change::pending:
    case Change::dockSize:
    case Change::front:
    case Change::focus:
    case Change::replacement:
    case Change::minimized:
    case Change::running:
        break;
    }
    return {0.35, 1.0};
}

// The chosen spring stays in force until a change that wants another. Comparing the doubles
// exactly works because they come from the same literals in spring().
void DockViewModel::animate(Change change)
{
    const Spring next = spring(change);
    if (next.response == m_spring.response && next.damping == m_spring.damping)
        return;
    m_spring = next;
    Q_EMIT springChanged();
}

QColor DockViewModel::modeColor() const { return m_engine.current().tint.color(); }

QColor DockViewModel::barColor() const
{
    // A light glass, faintly tinted by the mode; nearly opaque so it reads without a compositor.
    const QColor tint = modeColor();
    // Each channel moves 14 % of the way from 0.95 towards the tint: a tint channel of 0 gives
    // 0.95 - 0.133 = 0.817, and one of 1 gives 0.957.
    const double share = 0.14;
    const double base = 0.95;
    return QColor::fromRgbF(float(base + (tint.redF() - base) * share),
                            float(base + (tint.greenF() - base) * share),
                            float(base + (tint.blueF() - base) * share), 0.94f);
}

// The side facing the middle of the screen, where the cards stand, gets awayMargin on top of the
// outer margin: the top for a bottom dock, the left for a right one, the right for a left one. The
// bottom is never that side.
int DockViewModel::marginTop() const
{
    return m_edge.position() == Preferences::DockPosition::bottom ? outerMargin + awayMargin
                                                                   : outerMargin;
}

int DockViewModel::marginBottom() const { return outerMargin; }

int DockViewModel::marginLeft() const
{
    return m_edge.position() == Preferences::DockPosition::right ? outerMargin + awayMargin
                                                                  : outerMargin;
}

int DockViewModel::marginRight() const
{
    return m_edge.position() == Preferences::DockPosition::left ? outerMargin + awayMargin
                                                                 : outerMargin;
}

bool DockViewModel::magnifies() const
{
    return m_preferences.magnify() && !reduceMotion();
}

// Depends on the edge as well as the preference, so a move of the dock has to announce it too.
// Reduced motion plays no part, so names can show while nothing magnifies.
bool DockViewModel::showsName() const
{
    return m_preferences.magnify() && !vertical();
}

bool DockViewModel::clickToHide() const
{
    return m_preferences.clickToHide();
}

// Rests on two preferences, the appearance and the system's scheme; a change of either sends
// darkChanged.
bool DockViewModel::dark() const
{
    return DockBackgroundModel::schemeIsDark(m_preferences.appearance(),
                                             m_preferences.systemIsDark());
}

double DockViewModel::glow() const
{
    return m_preferences.focusGlow() ? m_parts.focusGlow.level() : 0.0;
}

bool DockViewModel::reduceMotion() const
{
    return m_parts.platform.screens.reduceMotion();
}

void DockViewModel::modeSwitched()
{
    // Remembered first, so the same mode announced again does not count as another switch.
    m_currentID = m_engine.current().id;
    setSwitching(true);
    // Each switch restarts the wait; an older wait is cancelled with its handle.
    m_switchingEnd = m_clock.after(switchingSeconds, [this] {
        m_switchingEnd.reset();
        setSwitching(false);
    });
    if (!reduceMotion()) {
        // A running count rather than a flag: two quick switches give two different values, so
        // each one is a change a view can see.
        ++m_ripple;
        Q_EMIT rippleChanged();
    }
}

void DockViewModel::setSwitching(bool switching)
{
    // A second switch during the wait finds this already on, so views hear one start and one end
    // for the whole run.
    if (m_switching == switching)
        return;
    m_switching = switching;
    Q_EMIT switchingChanged();
}

// An unknown id is ignored. Nothing is updated here: the outcome comes back through the engine's
// signals for the current and the pending mode.
void DockViewModel::switchTo(const QString& modeID)
{
    if (const auto mode = m_engine.modeWithID(modeID))
        m_engine.requestSwitch(*mode);
}

void DockViewModel::open(const QString& bundleID)
{
    // The opener is optional; without one, the click does nothing.
    if (m_parts.openApp)
        m_parts.openApp(bundleID);
}
