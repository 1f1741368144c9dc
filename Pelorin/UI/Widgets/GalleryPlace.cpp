/*
 * Keeps the given dock parts for the gallery's previews to read.
 */
#include "Pelorin/UI/Widgets/GalleryPlace.h"

GalleryPlace::GalleryPlace(const DockParts& parts, QObject* parent)
    : CardPlace(parent), m_parts(parts)
{
}
