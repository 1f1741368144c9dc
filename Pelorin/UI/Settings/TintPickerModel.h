#pragma once

#include "Pelorin/Models/DockAppearance.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Preferences;

// The tint picker of the appearance page: no tint, the current mode's colour, one of the named
// swatches or any colour, written into the look being edited (`Preferences.appearance`). Only the
// tint changes, and the strength when a swatch is chosen while the tint is barely visible.
// Main thread only.
class TintPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    // The current mode's colour, shown by the colour well while the tint is no fixed colour.
    Q_PROPERTY(QColor modeColor READ modeColor WRITE setModeColor NOTIFY modeColorChanged)

    Q_PROPERTY(QStringList swatchNames READ swatchNames CONSTANT)
    Q_PROPERTY(QVariantList swatchColors READ swatchColors CONSTANT)
    // The mode tints in their order and the first once more, for the mode swatch's wheel.
    Q_PROPERTY(QVariantList wheelColors READ wheelColors CONSTANT)
    // The marked swatch: noneSwatch, modeSwatch, firstColorSwatch + the swatch's index, or -1.
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(QColor wellColor READ wellColor NOTIFY changed)

public:
    static constexpr int noneSwatch = 0;
    static constexpr int modeSwatch = 1;
    static constexpr int firstColorSwatch = 2;
    // Below this strength a fixed colour would hardly show: choosing a swatch raises it.
    static constexpr double faintStrength = 0.2;
    static constexpr double raisedStrength = 0.4;

    explicit TintPickerModel(QObject* parent = nullptr);

    QObject* preferences() const;
    void setPreferences(QObject* preferences);
    QColor modeColor() const { return m_modeColor; }
    void setModeColor(const QColor& color);

    static QStringList swatchNames();
    static QVariantList swatchColors();
    static QVariantList wheelColors();
    int selected() const;
    QColor wellColor() const;

    Q_INVOKABLE void chooseNone();
    Q_INVOKABLE void chooseMode();
    Q_INVOKABLE void chooseSwatch(int index);
    // A colour picked in the colour picker.
    Q_INVOKABLE void pickColor(const QColor& color);

    // The rules, as pure functions.
    static int selection(const DockAppearance::TintChoice& tint);
    static QColor wellColor(const DockAppearance::TintChoice& tint, const QColor& modeColor);
    // The strength after choosing a fixed swatch colour.
    static double strengthAfterSwatch(double strength);

Q_SIGNALS:
    void preferencesChanged();
    void modeColorChanged();
    void changed();

private:
    void writeTint(const DockAppearance::TintChoice& tint);

    QPointer<Preferences> m_preferences;
    QColor m_modeColor = QColor::fromRgbF(0.5f, 0.52f, 0.56f);
};
