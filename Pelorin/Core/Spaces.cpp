/*
 * Turns what DisplaySpaces reports into a set of Space ids and a map from display id to current
 * Space. Each call reads the source again, and when it gives no list of displays the result is
 * empty. The source's change signal is passed straight on as activeSpaceChanged.
 */
#include "Pelorin/Core/Spaces.h"

#include "Pelorin/Platform/DisplaySpaces.h"

const QString& Spaces::mainDisplay()
{
    static const QString name = QStringLiteral("Main");
    return name;
}

Spaces::Spaces(DisplaySpaces& source, QObject* parent) : QObject(parent), m_source(source)
{
    connect(&m_source, &DisplaySpaces::changed, this, &Spaces::activeSpaceChanged);
}

QSet<quint64> Spaces::all() const
{
    QSet<quint64> result;
    const std::optional<QList<DisplaySpaces::Display>> displays = m_source.displays();
    if (!displays)
        return result;
    for (const DisplaySpaces::Display& display : *displays) {
        for (quint64 id : display.spaces)
            result.insert(id);
    }
    return result;
}

QHash<quint32, Spaces::Current> Spaces::current() const
{
    QHash<quint32, Current> result;
    const std::optional<QList<DisplaySpaces::Display>> displays = m_source.displays();
    if (!displays)
        return result;
    QHash<QString, Current> byDisplay;
    for (const DisplaySpaces::Display& display : *displays) {
        if (display.identifier.isEmpty() || !display.current)
            continue;
        byDisplay.insert(display.identifier, {display.current->id, display.current->isFullScreen});
    }
    for (const DisplaySpaces::Screen& screen : m_source.screens()) {
        if (!screen.displayID)
            continue;
        auto it = screen.identifier.isEmpty() ? byDisplay.constEnd()
                                              : byDisplay.constFind(screen.identifier);
        // A screen with no identifier, or one that no usable entry carries, takes the "Main"
        // entry: with entries "Main" and "A", screen "B" gets Main's Space. Without "Main" it is
        // left out.
        if (it == byDisplay.constEnd())
            it = byDisplay.constFind(mainDisplay());
        if (it != byDisplay.constEnd())
            result.insert(*screen.displayID, *it);
    }
    return result;
}
