#pragma once

#include "Pelorin/Models/Mode.h"

#include <QObject>

// The desktop picture of each mode's tint, when per-mode wallpapers are on. Main thread only.
class ModeWallpaper final : public QObject {
    Q_OBJECT

public:
    explicit ModeWallpaper(QObject* parent = nullptr);
    ~ModeWallpaper() override;

    // Shows the picture of the mode's tint. Per-mode wallpapers are not offered yet, so this
    // leaves the desktop as it is.
    void apply(const Mode& mode);
};
