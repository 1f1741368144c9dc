#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Where the garden's potted plant puts its parts in a frame of `width` × `height` at a growth
// stage (0 seed … 5 full bloom) and the progress toward the next one. Coordinates run right and
// down from the frame's top-left corner.
class PlantLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(int stage READ stage WRITE setStage NOTIFY changed)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)

    Q_PROPERTY(double potHeight READ potHeight NOTIFY changed)
    // The soil line: the pot's top edge, the foot of the stem.
    Q_PROPERTY(double soilY READ soilY NOTIFY changed)
    Q_PROPERTY(double centerX READ centerX NOTIFY changed)
    Q_PROPERTY(double stemTop READ stemTop NOTIFY changed)
    Q_PROPERTY(double stemWidth READ stemWidth NOTIFY changed)
    Q_PROPERTY(bool showsSeed READ showsSeed NOTIFY changed)
    Q_PROPERTY(int leafPairs READ leafPairs NOTIFY changed)
    Q_PROPERTY(bool showsBud READ showsBud NOTIFY changed)
    // The bloom's side; 0 without one.
    Q_PROPERTY(double bloomSize READ bloomSize NOTIFY changed)

public:
    using QObject::QObject;

    double width() const { return m_width; }
    void setWidth(double width);
    double height() const { return m_height; }
    void setHeight(double height);
    // Clamped to 0…5.
    int stage() const { return m_stage; }
    void setStage(int stage);
    double progress() const { return m_progress; }
    void setProgress(double progress);

    double potHeight() const { return 0.3 * m_height; }
    double soilY() const { return m_height - potHeight(); }
    double centerX() const { return 0.5 * m_width; }
    // How far up the stem has grown, as a share of the room above the soil.
    double growth() const;
    double stemTop() const { return soilY() - 0.92 * soilY() * growth(); }
    double stemWidth() const { return std::max(0.035 * m_width, 1.5); }
    bool showsSeed() const { return m_stage == 0; }
    int leafPairs() const { return m_stage == 0 ? 0 : std::min(m_stage, 4); }
    bool showsBud() const { return m_stage == 3; }
    double bloomSize() const;

    // A leaf of pair `pair` (0 the lowest) on side -1 (left) or +1 (right): its centre (x, y),
    // its length, its thickness and its turn in degrees.
    Q_INVOKABLE QVariantMap leaf(int pair, int side) const;

Q_SIGNALS:
    void changed();

private:
    double m_width = 0;
    double m_height = 0;
    int m_stage = 0;
    double m_progress = 0;
};
