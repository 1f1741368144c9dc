/*
 * Builds the text shown at launch when the saved modes couldn't be read or hold more than is used.
 * atLaunch checks for an unreadable store first and asks leftOut only when there is none, so at
 * most one of the two texts is returned.
 */
#include "Pelorin/Core/ModesNotice.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"

#include <QDir>
#include <QLocale>

namespace {

// A mode's name as the notice quotes it: a long one shortened.
QString quoted(const QString& name)
{
    // The limit includes the ellipsis: a name of 41 UTF-16 units becomes its first 39 and the
    // ellipsis, while one of 40 stays whole.
    constexpr qsizetype longest = 40;
    return QStringLiteral("\u201c%1\u201d")
        .arg(name.size() > longest ? name.left(longest - 1) + QChar(0x2026) : name);
}

// Tells what the store left out of a store that holds more than Pelorin uses.
std::optional<ModesNotice::Text> leftOut(const ModeEngine& engine)
{
    const int modes = engine.modesSaved();
    const QStringList& cut = engine.appsCutIn();
    // Zero modes here means that none were left out, so with no shortened mode either there is
    // nothing to tell.
    if (modes == 0 && cut.isEmpty())
        return std::nullopt;
    const QString file = QDir::toNativeSeparators(engine.storePath());
    QStringList parts;
    if (modes > 0) {
        parts.append(QStringLiteral("Your modes file \u201c%1\u201d holds %2 modes. Pelorin uses "
                                    "the first %3 of them.")
                         .arg(file, QLocale().toString(modes))
                         .arg(ModeStore::maximumModes));
    }
    if (!cut.isEmpty()) {
        // At most three modes are named: with five, the list ends in "and 2 more".
        constexpr qsizetype named = 3;
        QStringList names;
        for (const QString& name : cut.mid(0, named))
            names.append(quoted(name));
        QString list = names.join(QStringLiteral(", "));
        if (cut.size() > named)
            list += QStringLiteral(" and %1 more").arg(cut.size() - named);
        parts.append(
            QStringLiteral("%1 %2 more than %3 apps. Pelorin uses the first %3 apps of "
                           "each; the others aren\u2019t shown in the dock or counted as "
                           "part of the mode.")
                .arg(list, cut.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"))
                .arg(ModeStore::maximumApps));
    }
    // Added in both cases, so the message has two paragraphs, or three when both modes and apps
    // were left out.
    parts.append(QStringLiteral("The rest stays in the file as it is, and is kept whenever your "
                                "modes are saved."));
    ModesNotice::Text text;
    text.title = QStringLiteral("Not all of your modes are shown");
    text.message = parts.join(QStringLiteral("\n\n"));
    return text;
}

} // namespace

std::optional<ModesNotice::Text> ModesNotice::atLaunch(const ModeEngine& engine)
{
    // The counts matter only for a store that could be read.
    if (!engine.modesUnreadable())
        return leftOut(engine);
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
