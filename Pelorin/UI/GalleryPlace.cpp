/*
 * Builds a card place that keeps the dock parts given.
 */
#include "Pelorin/UI/GalleryPlace.h"

GalleryPlace::GalleryPlace(const DockParts& parts, QObject* parent)
    : CardPlace(parent), m_parts(parts)
{
}
