/*
 * Works out what the shortcuts views show from the pinned names, the full list of scripts, and the
 * running and finished runs. It keeps no state. A run's condition passes through as a word:
 * state() picks it, and symbol() and color() turn it into a look, so the words must match across
 * all three.
 */
#include "ShortcutsFace.h"

#include "Pelorin/Core/Widgets/ShortcutsRunner.h"

QString ShortcutsFace::help(const QString& size, const QStringList& pinned, bool noScripts,
                           const QString& folderText)
{
    // With nothing pinned, the hint depends on whether there are scripts to pin at all.
    if (pinned.isEmpty())
        return noScripts ? QStringLiteral("Scripts in %1 are your shortcuts: click to open it")
                               .arg(folderText)
                         : QStringLiteral("Pin shortcuts to run them from here");
    if (size == QLatin1String("small"))
        return runHelp(pinned.first());
    return QStringLiteral("Shortcuts");
}

QString ShortcutsFace::setupAction(const QString& size, bool noScripts)
{
    if (!noScripts)
        return QStringLiteral("Pin shortcuts");
    if (size == QLatin1String("small"))
        return QStringLiteral("Add scripts");
    return QStringLiteral("Add scripts to the Shortcuts folder");
}

bool ShortcutsFace::noScripts(const QVariant& all)
{
    // An invalid value means the list isn't known, which differs from a known but empty list; only
    // the latter counts as no scripts.
    return all.isValid() && all.toStringList().isEmpty();
}

QStringList ShortcutsFace::shown(const QString& size, const QStringList& pinned)
{
    // Any size other than "small" or "medium" shows up to four; mid() copes with fewer pinned
    // names.
    const int count = size == QLatin1String("small") ? 1 : size == QLatin1String("medium") ? 2 : 4;
    return pinned.mid(0, count);
}

QString ShortcutsFace::state(const QString& name, const QStringList& running,
                             const QVariantMap& finished)
{
    // Running wins over a finished mark, so a script started again doesn't show its previous
    // result.
    if (running.contains(name))
        return QStringLiteral("running");
    const auto mark = finished.constFind(name);
    if (mark != finished.cend())
        return mark->toBool() ? QStringLiteral("succeeded") : QStringLiteral("failed");
    return QStringLiteral("idle");
}

QString ShortcutsFace::symbol(const QString& state)
{
    if (state == QLatin1String("succeeded"))
        return QStringLiteral("checkmark.circle.fill");
    if (state == QLatin1String("failed"))
        return QStringLiteral("xmark.circle.fill");
    if (state == QLatin1String("idle"))
        return QStringLiteral("play.fill");
    // "running" has no symbol and ends here with an empty name.
    return {};
}

QColor ShortcutsFace::color(const QString& state, bool dark, const QColor& idle)
{
    if (state == QLatin1String("succeeded"))
        return dark ? QColor(0x30, 0xd1, 0x58) : QColor(0x28, 0xa7, 0x45);
    if (state == QLatin1String("failed"))
        return dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xdc, 0x35, 0x45);
    // Both "idle" and "running" take the colour the caller passed in.
    return idle;
}

QString ShortcutsFace::runHelp(const QString& name)
{
    return QStringLiteral("Run \u201C") + name + QStringLiteral("\u201D");
}

QStringList ShortcutsFace::visible(const QVariant& all, const QString& search)
{
    const QStringList names = all.toStringList();
    if (search.isEmpty())
        return names;
    QStringList found;
    for (const QString& name : names) {
        // Matches anywhere in the name and ignores case, so "back" finds "Daily Backup"; the order
        // of the list is kept.
        if (name.contains(search, Qt::CaseInsensitive))
            found.append(name);
    }
    return found;
}

bool ShortcutsFace::canPin(const QString& name, const QStringList& pinned)
{
    // A name already pinned passes even at the limit, since it takes no further place; a new one
    // needs a free place.
    return pinned.contains(name) || pinned.size() < ShortcutsRunner::pinLimit;
}

QString ShortcutsFace::pinHelp(bool pinned)
{
    return pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to the card");
}

QString ShortcutsFace::pinLabel(const QString& name, bool pinned)
{
    return (pinned ? QStringLiteral("Unpin ") : QStringLiteral("Pin ")) + name;
}
