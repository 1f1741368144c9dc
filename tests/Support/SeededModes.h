#pragma once

#include "Pelorin/Core/ModeStore.h"

#include "Support/PelorinProcess.h"

#include <QList>

// Saves `modes` as the modes of the program's test home, before it starts.
inline void seedModes(const PelorinProcess& pelorin, const QList<Mode>& modes)
{
    ModeStore store(false, pelorin.applicationSupport(QStringLiteral("Modes.store")));
    store.save(modes);
    store.flush();
}
