#pragma once

#include "Pelorin/Platform/SystemSounds.h"

#include <QStringList>

// System sounds that only record what is done with them, as "load Pop", "stop Pop",
// "volume Pop 0.3" and "play Pop".
class FakeSystemSounds final : public SystemSounds {
public:
    std::unique_ptr<Sound> load(const QString& name) override;

    // Names that can't be loaded.
    QStringList missing;
    QStringList events;
};
