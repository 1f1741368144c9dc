#include "Pelorin/Core/Widgets/OnAir.h"

OnAir::OnAir(QObject* parent) : SwitchedFeed(parent) {}

OnAir::~OnAir() = default;

void OnAir::restoreForQuit()
{
    // Nothing mutes the microphone yet, so there is nothing to give back.
}
