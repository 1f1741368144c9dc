/*
 * Turns the switches' stored names into the card's words by comparing each name with fixed
 * strings, and keeps no state of its own. The caller passes in what is on; switches() supplies the
 * names and their order, while buttonHelp() and eyebrow() build their texts out of title(). A
 * switch added to QuickToggles therefore needs a branch in both title() and detail(), or its words
 * come out empty.
 */
#include "TogglesFace.h"

#include "Pelorin/Core/Widgets/QuickToggles.h"

QStringList TogglesFace::switches()
{
    QStringList names;
    for (const QuickToggles::Switch s : QuickToggles::allCases())
        names.append(QuickToggles::rawValue(s));
    return names;
}

QString TogglesFace::title(const QString& name)
{
    if (name == QLatin1String("awake"))
        return QStringLiteral("Keep Awake");
    if (name == QLatin1String("dark"))
        return QStringLiteral("Dark Mode");
    if (name == QLatin1String("desktop"))
        return QStringLiteral("Hide Desktop");
    if (name == QLatin1String("mute"))
        return QStringLiteral("Mute");
    return {};
}

QString TogglesFace::symbol(const QString& name, bool on)
{
    return QuickToggles::symbol(name, on);
}

QString TogglesFace::detail(const QString& name)
{
    if (name == QLatin1String("awake"))
        return QStringLiteral("The screen stays on until you turn this off or quit Pelorin");
    if (name == QLatin1String("dark"))
        return QStringLiteral("Switches the desktop between light and dark");
    if (name == QLatin1String("desktop"))
        return QStringLiteral("Hides the files and icons on your desktop, for a clean screen share");
    if (name == QLatin1String("mute"))
        return QStringLiteral("Mutes your computer’s sound");
    return {};
}

QString TogglesFace::help(const QString& size, bool awakeOn)
{
    if (size == QLatin1String("small"))
        return buttonHelp(QStringLiteral("awake"), awakeOn);
    return QStringLiteral("Quick toggles");
}

QString TogglesFace::buttonHelp(const QString& name, bool on)
{
    return title(name) + QStringLiteral(": ") + (on ? QStringLiteral("on") : QStringLiteral("off"));
}

QString TogglesFace::eyebrow(const QStringList& on)
{
    QStringList titles;
    // Walks the switches rather than `on`, so the titles keep case order however `on` is sorted,
    // and a repeated or unknown name in `on` adds nothing.
    for (const QString& name : switches()) {
        if (on.contains(name))
            titles.append(title(name));
    }
    return titles.isEmpty() ? QStringLiteral("Toggles") : titles.join(QStringLiteral(" · "));
}
