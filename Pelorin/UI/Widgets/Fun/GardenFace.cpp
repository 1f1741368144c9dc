/*
 * Turns the budget's per-mode seconds into one number, `m_minutes`, and derives the stage, texts
 * and rows from it on demand. `placeChanged` runs `watch`, which connects the mode and tally
 * signals to `update`; `update` recounts and emits `changed` only when the whole-minute count
 * moves. The static functions hold the arithmetic and wording and read no member state.
 */
#include "Pelorin/UI/Widgets/Fun/GardenFace.h"

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/UI/Kit/CardPlace.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

GardenFace::GardenFace(QObject* parent) : ContextFace(parent) {}

GardenFace::~GardenFace() = default;

void GardenFace::watch()
{
    follow();
    if (const DockParts* shared = parts()) {
        const DockParts& parts = *shared;
        follow({
            connect(&parts.engine, &ModeEngine::modesChanged, this, &GardenFace::update),
            connect(&parts.budget, &DriftBudget::inModeChanged, this, &GardenFace::update),
        });
    }
    // Runs without parts too, so that a count left from an earlier place falls back to 0.
    update();
}

void GardenFace::update()
{
    int found = 0;
    if (const DockParts* shared = parts()) {
        const DockParts& parts = *shared;
        found = minutes(parts.engine.modes(), parts.budget.inMode());
    }
    if (found == m_minutes)
        return;
    m_minutes = found;
    Q_EMIT changed();
}

int GardenFace::minutes(const QList<Mode>& modes, const QHash<QString, double>& inMode)
{
    // Seconds are summed before the cut to minutes, so two modes of 90 s each give 3 minutes, not
    // 2. A mode without a tally adds 0.
    double seconds = 0;
    for (const Mode& mode : modes) {
        if (mode.dailyBudget == 0)
            seconds += inMode.value(mode.id, 0.0);
    }
    const double whole = std::trunc(seconds / 60);
    // Tallies are never negative; a damaged one must not wrap around.
    return whole > 0 ? int(std::min(whole, 1e9)) : 0;
}

QString GardenFace::span(double seconds)
{
    // A non-finite duration counts as 0, and the cap keeps the cast within `qint64`. 3900 s gives
    // 65 minutes, shown as "1h 5m".
    double whole = std::isfinite(seconds) ? std::trunc(seconds / 60) : 0;
    const qint64 m = whole > 0 ? qint64(std::min(whole, 1e15)) : 0;
    if (m >= 60)
        return QStringLiteral("%1h %2m").arg(m / 60).arg(m % 60);
    return QStringLiteral("%1m").arg(m);
}

QString GardenFace::nextLine(int minutes)
{
    const Growth::At at = Growth::at(minutes);
    const QList<Growth::Stage>& stages = Growth::stages();
    // Must come before the lookup below, since the last stage has no successor at `stage + 1`.
    if (at.stage >= int(stages.size()) - 1)
        return QStringLiteral("Fully grown today");
    const Growth::Stage& next = stages.at(at.stage + 1);
    return QStringLiteral("%1m to %2").arg(next.minutes - minutes).arg(next.name.toLower());
}

QString GardenFace::stageName() const
{
    return Growth::stages().at(stage()).name;
}

QString GardenFace::help() const
{
    return QStringLiteral("%1 · %2 min focused today").arg(stageName()).arg(m_minutes);
}

QString GardenFace::eyebrow() const
{
    return QStringLiteral("%1m focused").arg(m_minutes);
}

QString GardenFace::focusToday() const
{
    // The factor is a double because the count may reach 1e9, and 60 times that would overflow an
    // int.
    return span(m_minutes * 60.0) + QStringLiteral(" of focus today");
}

QVariantList GardenFace::rows() const
{
    QVariantList list;
    const QList<Growth::Stage>& stages = Growth::stages();
    for (int i = 0; i < stages.size(); ++i) {
        const Growth::Stage& row = stages.at(i);
        // At 12 minutes the stage is 1, so Seed and Sprout are marked reached and the later rows
        // are not.
        list.append(QVariantMap{
            {QStringLiteral("name"), row.name},
            {QStringLiteral("start"), row.minutes == 0 ? QStringLiteral("start")
                                                       : span(row.minutes * 60.0)},
            {QStringLiteral("reached"), i <= stage()},
        });
    }
    return list;
}
