#pragma once

#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Kit/DockParts.h"

// The place of the widget gallery's previews: they read the application's parts like the cards
// in the dock, and act on nothing (a preview takes no clicks and stands on no desktop).
class GalleryPlace final : public CardPlace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    explicit GalleryPlace(const DockParts& parts, QObject* parent = nullptr);

    const DockParts& parts() const override { return m_parts; }

private:
    DockParts m_parts;
};
