#include "Pelorin/Core/ModeWallpaper.h"

ModeWallpaper::ModeWallpaper(QObject* parent) : QObject(parent) {}

ModeWallpaper::~ModeWallpaper() = default;

void ModeWallpaper::apply(const Mode& mode)
{
    Q_UNUSED(mode)
}
