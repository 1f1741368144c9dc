#include "Pelorin/UI/Settings/TintPickerModel.h"

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Models/Tint.h"

using TintChoice = DockAppearance::TintChoice;

TintPickerModel::TintPickerModel(QObject* parent) : QObject(parent) {}

QObject* TintPickerModel::preferences() const
{
    return m_preferences;
}

void TintPickerModel::setPreferences(QObject* preferences)
{
    auto* found = qobject_cast<Preferences*>(preferences);
    if (found == m_preferences)
        return;
    if (m_preferences)
        m_preferences->disconnect(this);
    m_preferences = found;
    if (found)
        connect(found, &Preferences::editedAppearanceChanged, this, &TintPickerModel::changed);
    Q_EMIT preferencesChanged();
    Q_EMIT changed();
}

void TintPickerModel::setModeColor(const QColor& color)
{
    if (color == m_modeColor)
        return;
    m_modeColor = color;
    Q_EMIT modeColorChanged();
    Q_EMIT changed();
}

QStringList TintPickerModel::swatchNames()
{
    QStringList names;
    for (const DockAppearance::Swatch& swatch : DockAppearance::swatches())
        names.append(swatch.name);
    return names;
}

QVariantList TintPickerModel::swatchColors()
{
    QVariantList colors;
    for (const DockAppearance::Swatch& swatch : DockAppearance::swatches())
        colors.append(swatch.color.color());
    return colors;
}

QVariantList TintPickerModel::wheelColors()
{
    QVariantList colors;
    for (const Tint& tint : Tint::allCases())
        colors.append(tint.color());
    colors.append(Tint::allCases().first().color());
    return colors;
}

int TintPickerModel::selection(const TintChoice& tint)
{
    switch (tint.kind()) {
    case TintChoice::Case::none:
        return noneSwatch;
    case TintChoice::Case::mode:
        return modeSwatch;
    case TintChoice::Case::color:
        break;
    }
    const QList<DockAppearance::Swatch>& swatches = DockAppearance::swatches();
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        if (swatches.at(i).color == tint.rgb())
            return firstColorSwatch + int(i);
    }
    return -1;
}

QColor TintPickerModel::wellColor(const TintChoice& tint, const QColor& modeColor)
{
    if (const std::optional<RGBColor> rgb = tint.rgb())
        return rgb->color();
    return modeColor;
}

double TintPickerModel::strengthAfterSwatch(double strength)
{
    return strength < faintStrength ? raisedStrength : strength;
}

int TintPickerModel::selected() const
{
    return m_preferences ? selection(m_preferences->editedAppearance().tint) : -1;
}

QColor TintPickerModel::wellColor() const
{
    return m_preferences ? wellColor(m_preferences->editedAppearance().tint, m_modeColor)
                         : m_modeColor;
}

void TintPickerModel::writeTint(const TintChoice& tint)
{
    DockAppearance appearance = m_preferences->editedAppearance();
    appearance.tint = tint;
    m_preferences->setAppearance(appearance);
}

void TintPickerModel::chooseNone()
{
    if (m_preferences)
        writeTint(TintChoice::none());
}

void TintPickerModel::chooseMode()
{
    if (m_preferences)
        writeTint(TintChoice::mode());
}

void TintPickerModel::chooseSwatch(int index)
{
    const QList<DockAppearance::Swatch>& swatches = DockAppearance::swatches();
    if (!m_preferences || index < 0 || index >= swatches.size())
        return;
    writeTint(TintChoice::color(swatches.at(index).color));
    // Read again: the tint's write may have been refused or moved the look in effect.
    DockAppearance appearance = m_preferences->editedAppearance();
    const double strength = strengthAfterSwatch(appearance.tintStrength);
    if (strength != appearance.tintStrength) {
        appearance.tintStrength = strength;
        m_preferences->setAppearance(appearance);
    }
}

void TintPickerModel::pickColor(const QColor& color)
{
    if (m_preferences)
        writeTint(TintChoice::color(RGBColor::fromColor(color)));
}
