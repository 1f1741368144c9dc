#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The arithmetic of the tint picker's colour picker: a colour as hue, saturation and brightness,
// the point of the saturation/brightness square (saturation left to right, brightness top to
// bottom, both 0 to 1) and the place on the hue strip (0 to 1, red at both ends), and the hex
// field's text. Every change the user makes (`pickInSquare`, `pickHue`, the arrow-key moves,
// `pickHex`) that changes the colour is reported with `picked`; showing a colour (`setColor`) is
// no pick. A grey keeps the hue it was shown or moved with, and black its saturation, so that the
// strip and the square do not jump. Main thread only.
class TintColorPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    // The pure hue (full saturation and brightness): the square's top right corner.
    Q_PROPERTY(QColor hueColor READ hueColor NOTIFY changed)
    Q_PROPERTY(double hue READ hue NOTIFY changed)
    Q_PROPERTY(double saturation READ saturation NOTIFY changed)
    Q_PROPERTY(double brightness READ brightness NOTIFY changed)
    // "#rrggbb", lower case.
    Q_PROPERTY(QString hex READ hex NOTIFY changed)

public:
    // How far one arrow key moves, in the square and on the strip.
    static constexpr double keyStep = 0.01;

    struct Hsv {
        double hue = 0; // 0 to 1 (not 1: 1 is 0 again)
        double saturation = 0;
        double brightness = 0;
    };

    explicit TintColorPickerModel(QObject* parent = nullptr);

    QColor color() const { return m_color; }
    // Shows `color` (its opacity dropped), reporting nothing.
    void setColor(const QColor& color);
    QColor hueColor() const;
    double hue() const { return m_hsv.hue; }
    double saturation() const { return m_hsv.saturation; }
    double brightness() const { return m_hsv.brightness; }
    QString hex() const { return hexText(m_color); }

    // The user's changes. Points and places outside the square or strip count as their edge.
    Q_INVOKABLE void pickInSquare(double x, double y);
    Q_INVOKABLE void pickHue(double place);
    // Arrow keys: `dx` steps right, `dy` steps down in the square; `steps` down the strip (the
    // strip wraps around, as the hue does).
    Q_INVOKABLE void moveInSquare(int dx, int dy);
    Q_INVOKABLE void moveHue(int steps);
    // Typed hex text: false, and nothing changes, when it is no colour.
    Q_INVOKABLE bool pickHex(const QString& text);

    // The rules, as pure functions. `previous` gives the hue of a grey and the saturation of
    // black.
    static Hsv toHsv(const QColor& color, const Hsv& previous);
    static Hsv toHsv(const QColor& color) { return toHsv(color, Hsv{0, 0, 0}); }
    static QColor fromHsv(const Hsv& hsv);
    static QPointF squarePoint(const Hsv& hsv);
    static Hsv fromSquarePoint(double hue, QPointF point);
    // "#rgb" or "#rrggbb" in either case, the number sign optional, blanks around ignored.
    static std::optional<QColor> parseHex(const QString& text);
    static QString hexText(const QColor& color);

Q_SIGNALS:
    void changed();
    void picked(const QColor& color);

private:
    void showHsv(const Hsv& hsv);

    QColor m_color = QColor(128, 128, 128);
    Hsv m_hsv{0, 0, 128 / 255.0};
};
