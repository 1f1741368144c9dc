/*
 * Computes the plant's measurements from four inputs: width, height, stage and progress. Each
 * setter emits `changed` only for a new value, and the getters recompute from the inputs.
 */
#include "Pelorin/UI/Widgets/Fun/PlantLayout.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace {
// Stem growth at the start of each stage, indexed by `m_stage`.
constexpr std::array<double, 6> stageHeights{0, 0.25, 0.45, 0.62, 0.74, 0.84};
}

void PlantLayout::setWidth(double width)
{
    // `qFuzzyCompare` is unreliable when a value is 0, hence the 1 added to both sides.
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    m_width = width;
    Q_EMIT changed();
}

void PlantLayout::setHeight(double height)
{
    if (qFuzzyCompare(height + 1, m_height + 1))
        return;
    m_height = height;
    Q_EMIT changed();
}

void PlantLayout::setStage(int stage)
{
    // The clamp keeps `m_stage` a valid index into `stageHeights`.
    stage = std::clamp(stage, 0, 5);
    if (stage == m_stage)
        return;
    m_stage = stage;
    Q_EMIT changed();
}

void PlantLayout::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT changed();
}

double PlantLayout::growth() const
{
    const double base = stageHeights.at(std::size_t(m_stage));
    // Stage 2 at progress 0.5 gives 0.45 + 0.06 = 0.51; the last stage ignores progress.
    return m_stage == 5 ? base : base + 0.12 * m_progress;
}

double PlantLayout::bloomSize() const
{
    if (m_stage == 4)
        return 0.28 * m_width;
    if (m_stage == 5)
        return 0.36 * m_width;
    return 0;
}

QVariantMap PlantLayout::leaf(int pair, int side) const
{
    // Higher pairs are shorter: pair 0 is 0.2 of the width long and sits 0.3 up the stem, pair 3
    // is 0.14 long and sits 0.84 up.
    const double length = (0.2 - 0.02 * pair) * m_width;
    const double y0 = soilY();
    return {
        {QStringLiteral("x"), 0.5 * m_width + 0.48 * length * side},
        {QStringLiteral("y"), y0 - (0.3 + 0.18 * pair) * (y0 - stemTop())},
        {QStringLiteral("length"), length},
        {QStringLiteral("thickness"), 0.45 * length},
        {QStringLiteral("angle"), -28.0 * side},
    };
}
