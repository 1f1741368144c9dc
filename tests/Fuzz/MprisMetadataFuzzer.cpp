// Builds a player's property map from arbitrary bytes (texts of any length, lists, variants
// within variants, maps within maps, values of the wrong type) and reads it as a report: what is
// kept is always cut to its bounds.
#include "Pelorin/Platform/Linux/MprisMediaPlayers.h"

#include <QDBusVariant>

#include <cstddef>
#include <cstdint>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    QString text()
    {
        // A short text from the input, or a long one made of a repeated letter.
        const uint8_t length = next();
        if (length & 0x80)
            return QString(int(length & 0x7f) * 512, QChar(u'a' + next() % 26));
        QString value;
        for (uint8_t i = 0; i < length && !done(); ++i)
            value.append(QChar(char16_t(next() | (next() << 8))));
        return value;
    }
};

const QStringList& keys()
{
    static const QStringList names{
        QStringLiteral("PlaybackStatus"), QStringLiteral("Metadata"),
        QStringLiteral("xesam:title"),    QStringLiteral("xesam:artist"),
        QStringLiteral("mpris:artUrl"),   QStringLiteral("xesam:album"),
    };
    return names;
}

QVariantMap map(Input& input, int depth);

QVariant value(Input& input, int depth)
{
    switch (input.next() % 6) {
    case 0:
        return input.text();
    case 1: {
        QStringList list;
        for (uint8_t count = input.next(); count > 0 && !input.done(); --count)
            list.append(input.text());
        return list;
    }
    case 2:
        return depth < 4 ? QVariant::fromValue(QDBusVariant(value(input, depth + 1))) : QVariant();
    case 3:
        return depth < 4 ? QVariant(map(input, depth + 1)) : QVariant();
    case 4:
        return int(input.next());
    default:
        return QVariant();
    }
}

QVariantMap map(Input& input, int depth)
{
    QVariantMap entries;
    for (uint8_t count = input.next() % 8; count > 0 && !input.done(); --count) {
        const uint8_t which = input.next();
        const QString key =
            which < keys().size() * 32 ? keys().at(which % keys().size()) : input.text();
        entries.insert(key, value(input, depth));
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const MediaPlayers::Report last{QStringLiteral("org.mpris.MediaPlayer2.fuzz"),
                                    QStringLiteral("Before"), QStringLiteral("Someone"),
                                    QStringLiteral("paused"), QString()};
    MediaPlayers::Report report = last;
    while (!input.done()) {
        report = MprisMediaPlayers::reportFrom(last.player, map(input, 0), report);
        if (report.player != last.player || (report.title && report.title->size() > 512)
            || report.artist.size() > 512 || report.state.size() > 32 || report.artUrl.size() > 4096
            || report.state != report.state.toLower())
            __builtin_trap();
    }
    return 0;
}
