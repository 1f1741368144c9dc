/*
 * Gives a card one object through which it reads its surroundings and leads out to the rest of the
 * application. Mode, appearance and motion are read live from the place's parts, with defaults
 * when there is no place; the other settings are fields written through assign. setPlace has
 * watchPlace connect the parts' signals to this object's own, so cards need to follow only the
 * context. The calls that open something do nothing in a preview.
 */
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Kit/SettingsPane.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"

#include <QQmlEngine>

WidgetContext::WidgetContext(QObject* parent) : QObject(parent) {}

WidgetContext::~WidgetContext() = default;

namespace {
// Emits only when the value differs, so a binding that writes the same value again starts no round
// of updates. The field is written before the signal, so a slot already reads the new value.
template <typename T, typename Signal>
void assign(WidgetContext* self, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(self->*changed)();
}
} // namespace

void WidgetContext::setPlace(CardPlace* place)
{
    if (m_place == place)
        return;
    m_place = place;
    // The connections move before any signal goes out, so whoever reacts to placeChanged finds the
    // context already following the new place.
    watchPlace();
    Q_EMIT placeChanged();
    // These values are read through the place, so they may differ now although no part of the new
    // place has emitted anything.
    Q_EMIT modeChanged();
    Q_EMIT appearanceChanged();
    Q_EMIT reduceMotionChanged();
}

void WidgetContext::watchPlace()
{
    // The old connections go even when the new place is null; otherwise the parts of the former
    // place would still drive this card.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    if (!m_place)
        return;
    const DockParts& parts = m_place->parts();
    // A change of the system's scheme is passed on as appearanceChanged because dark and
    // systemDark, which depend on it, notify through that signal.
    m_watches = {
        connect(&parts.engine, &ModeEngine::modesChanged, this, &WidgetContext::modeChanged),
        connect(&parts.engine, &ModeEngine::currentChanged, this, &WidgetContext::modeChanged),
        connect(&parts.preferences, &Preferences::appearanceChanged, this,
                &WidgetContext::appearanceChanged),
        connect(&parts.preferences, &Preferences::systemIsDarkChanged, this,
                &WidgetContext::appearanceChanged),
        connect(&parts.platform.screens, &ScreenSource::reduceMotionChanged, this,
                &WidgetContext::reduceMotionChanged),
    };
}

void WidgetContext::setPosition(const QString& position)
{
    assign(this, m_position, position, &WidgetContext::positionChanged);
}

bool WidgetContext::reduceMotion() const
{
    return m_place && m_place->parts().platform.screens.reduceMotion();
}

std::optional<Mode> WidgetContext::mode() const
{
    if (!m_place)
        return std::nullopt;
    // Looked up by id on each call, so no copy of the mode can go stale here.
    return m_place->parts().engine.modeWithID(m_modeID);
}

DockAppearance WidgetContext::appearance() const
{
    return m_place ? m_place->parts().preferences.appearance() : DockAppearance();
}

QString WidgetContext::modeName() const
{
    const std::optional<Mode> found = mode();
    return found ? found->name : QString();
}

QColor WidgetContext::modeColor() const
{
    const std::optional<Mode> found = mode();
    // Graphite stands in when no mode is found, the same colour LookReader uses without a context.
    return found ? found->tint.color() : Tint(Tint::graphite).color();
}

bool WidgetContext::dark() const
{
    // Without a place this works from the default appearance and a system theme that counts as not
    // dark.
    return DockBackgroundModel::schemeIsDark(appearance(), systemDark());
}

bool WidgetContext::systemDark() const
{
    return m_place && m_place->parts().preferences.themeIsDark();
}

QObject* WidgetContext::model(const QString& kind) const
{
    const std::optional<DockWidget> found = DockWidget::fromRawValue(kind);
    if (!m_place || !found)
        return nullptr;
    QObject* model = m_place->parts().widgets.model(*found);
    // The hub owns its models; the views only read them.
    if (model)
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void WidgetContext::openSettings() const
{
    // The callback may be unset, so it is tested before it is called.
    if (m_place && !m_isPreview && m_place->parts().showSettings)
        m_place->parts().showSettings(SettingsPane(SettingsPane::accounts).rawValue());
}

void WidgetContext::openGallery() const
{
    if (m_place && !m_isPreview && m_place->parts().showSettings)
        m_place->parts().showSettings(SettingsPane(SettingsPane::widgets).rawValue());
}

bool WidgetContext::openApp(const QString& bundleID) const
{
    // Nothing has been looked up in these cases, so true keeps the caller from taking the app for
    // one that is not installed.
    if (!m_place || m_isPreview || !m_place->parts().openApp)
        return true;
    // The identifier itself is tried first, then its Linux ids in their order. The first one the
    // workspace has a url for is opened, and the rest are left alone.
    const QStringList ids = QStringList{bundleID} + LinuxAppIds::forBundleID(bundleID);
    for (const QString& id : ids) {
        if (m_place->parts().workspace.url(id)) {
            m_place->parts().openApp(id);
            return true;
        }
    }
    return false;
}

void WidgetContext::askAccessibility() const
{
    if (m_place && !m_isPreview && m_place->parts().askAccessibility)
        m_place->parts().askAccessibility();
}

void WidgetContext::setModeID(const QString& id) { assign(this, m_modeID, id, &WidgetContext::modeIDChanged); }

void WidgetContext::setCardHeight(double height)
{
    assign(this, m_cardHeight, height, &WidgetContext::cardHeightChanged);
}

void WidgetContext::setVertical(bool vertical)
{
    assign(this, m_vertical, vertical, &WidgetContext::verticalChanged);
}

void WidgetContext::setSmall(bool small)
{
    assign(this, m_small, small, &WidgetContext::smallChanged);
}

WidgetSize WidgetContext::layoutSize(WidgetSize size) const
{
    // Worked out on each call, so a caller that keeps the result must follow verticalChanged and
    // smallChanged.
    return CardMeasures::layoutSize(size, m_vertical || m_small);
}

void WidgetContext::setIsPreview(bool preview)
{
    assign(this, m_isPreview, preview, &WidgetContext::isPreviewChanged);
}

void WidgetContext::setOnDesktop(bool desktop)
{
    assign(this, m_onDesktop, desktop, &WidgetContext::onDesktopChanged);
}
