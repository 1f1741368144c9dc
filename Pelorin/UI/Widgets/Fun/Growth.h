#pragma once

#include <QList>
#include <QString>

// The focus garden's six growth stages, from a seed to full bloom, and where a number of focus
// minutes stands among them.
struct Growth {
    struct Stage {
        QString name;
        int minutes = 0; // the focus minutes at which the stage begins
    };
    struct At {
        int stage = 0;       // index into `stages()`
        double toNext = 0;   // share of the way to the next stage; 1 at the last stage
        bool operator==(const At&) const = default;
    };

    static const QList<Stage>& stages();
    // The stage reached after `minutes` of focus. Minutes below 10 (negative ones too) are the
    // seed stage, and a negative count gives a negative share.
    static At at(int minutes);
};
