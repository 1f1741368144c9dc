/*
 * Holds the table of growth stages and places a minute count in it.
 */
#include "Pelorin/UI/Widgets/Fun/Growth.h"

const QList<Growth::Stage>& Growth::stages()
{
    // Starts must rise strictly from row to row: `at` searches by them and divides by the gap
    // between neighbours.
    static const QList<Stage> rows{
        {QStringLiteral("Seed"), 0},      {QStringLiteral("Sprout"), 10},
        {QStringLiteral("Seedling"), 30}, {QStringLiteral("Budding"), 60},
        {QStringLiteral("In bloom"), 120}, {QStringLiteral("Full bloom"), 240},
    };
    return rows;
}

Growth::At Growth::at(int minutes)
{
    const QList<Stage>& rows = stages();
    const int last = int(rows.size()) - 1;
    // Answering the last stage here keeps `stage + 1` in range below. For 45 minutes the search
    // stops at Seedling (30), and the share is 15 / 30 = 0.5.
    if (minutes >= rows.at(last).minutes)
        return {last, 1.0};
    int stage = 0;
    for (int i = last - 1; i > 0; --i) {
        if (minutes >= rows.at(i).minutes) {
            stage = i;
            break;
        }
    }
    const double span = rows.at(stage + 1).minutes - rows.at(stage).minutes;
    return {stage, double(minutes - rows.at(stage).minutes) / span};
}
