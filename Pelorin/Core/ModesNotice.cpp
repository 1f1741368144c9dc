#include "Pelorin/Core/ModesNotice.h"

#include "Pelorin/Core/ModeEngine.h"

#include <QDir>

std::optional<ModesNotice::Text> ModesNotice::atLaunch(const ModeEngine& engine)
{
    if (!engine.modesUnreadable())
        return std::nullopt;
    const QString file = QDir::toNativeSeparators(engine.storePath());
    Text text;
    text.title = QStringLiteral("Your modes couldn\u2019t be read");
    // The file is named so that the user (or support) can find it; it is never written over.
    text.message =
        QStringLiteral("Pelorin couldn\u2019t read your modes from \u201c%1\u201d, so it uses the "
                       "built-in modes for now.\n\nThe file is kept as it is. Before a change to "
                       "your modes is saved, it is set aside next to it under a name ending in "
                       "\u201c.unreadable\u201d and the date, so your own modes are never lost.")
            .arg(file);
    return text;
}
