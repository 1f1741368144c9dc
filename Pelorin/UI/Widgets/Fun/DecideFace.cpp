/*
 * Words and symbols for the decision card, worked out from a kind, an optional result and whether
 * a roll is under way. The object itself only holds the decider and relays its signals as
 * `changed`; the text functions depend on their arguments alone. While rolling, an ellipsis takes
 * the place of the result, and before any result the texts fall back to the kind's label or an
 * invitation to click.
 */
#include "Pelorin/UI/Widgets/Fun/DecideFace.h"

namespace {
const QString ellipsis = QStringLiteral("\u2026");
}

DecideFace::DecideFace(QObject* parent) : QObject(parent) {}

DecideFace::~DecideFace() = default;

void DecideFace::setDecider(QObject* object)
{
    Decider* decider = qobject_cast<Decider*>(object);
    if (m_decider == decider)
        return;
    // A replaced decider may live on, so its signals are cut before the pointer is overwritten.
    if (m_decider)
        disconnect(m_decider, nullptr, this, nullptr);
    m_decider = decider;
    if (m_decider) {
        for (const auto signal : {&Decider::kindChanged, &Decider::resultChanged,
                                  &Decider::numberChanged, &Decider::isRollingChanged})
            connect(m_decider, signal, this, &DecideFace::changed);
    }
    // Sent for a null decider too, so that bindings drop what the old one showed.
    Q_EMIT changed();
}

QStringList DecideFace::kinds() const
{
    QStringList names;
    for (const Kind kind : Decider::allKinds())
        names.append(Decider::rawValue(kind));
    return names;
}

QString DecideFace::labelOf(const QString& kind)
{
    const std::optional<Kind> found = Decider::kindFromRawValue(kind);
    // An unknown stored name gives an empty label.
    return found ? label(*found) : QString();
}

QString DecideFace::label(Kind kind)
{
    switch (kind) {
    case Kind::coin:
        return QStringLiteral("Coin");
    case Kind::dice:
        return QStringLiteral("Dice");
    case Kind::yesNo:
        return QStringLiteral("Yes / No");
    case Kind::list:
        return QStringLiteral("Pick one");
    }
    return QString();
}

QString DecideFace::symbol(Kind kind)
{
    switch (kind) {
    case Kind::coin:
        return QStringLiteral("circle.circle");
    case Kind::dice:
        return QStringLiteral("die.face.5");
    case Kind::yesNo:
        return QStringLiteral("questionmark.bubble");
    case Kind::list:
        return QStringLiteral("list.bullet");
    }
    return QString();
}

QString DecideFace::verb(Kind kind)
{
    return kind == Kind::coin ? QStringLiteral("flip") : QStringLiteral("roll");
}

QString DecideFace::help(Kind kind)
{
    return label(kind) + QStringLiteral(": click to ") + verb(kind);
}

QString DecideFace::button(Kind kind)
{
    return kind == Kind::coin ? QStringLiteral("Flip") : QStringLiteral("Roll");
}

QString DecideFace::caption(Kind kind, const std::optional<QString>& result, bool rolling)
{
    // Tested before `rolling`, so dice have no caption even during a roll.
    if (kind == Kind::dice)
        return QString();
    // Comes before the result, so an earlier outcome isn't taken for the new one while the roll
    // runs.
    if (rolling)
        return ellipsis;
    return result.value_or(label(kind));
}

QString DecideFace::mainText(Kind kind, const std::optional<QString>& result, bool rolling)
{
    if (rolling)
        return ellipsis;
    // Only a missing result brings the invitation, "Click to flip" for a coin; an empty string
    // that is present would show as it is.
    return result.value_or(QStringLiteral("Click to ") + verb(kind));
}

QString DecideFace::outcome(const std::optional<QString>& result, bool rolling)
{
    // Unlike mainText(), this stays empty until there is a result.
    return rolling ? ellipsis : result.value_or(QString());
}

QString DecideFace::coinLetter(const std::optional<QString>& result)
{
    // An optional without a value equals no string, so the coin shows "H" before the first flip.
    // The match is exact and has to follow the decider's own wording.
    return result == QStringLiteral("Tails") ? QStringLiteral("T") : QStringLiteral("H");
}

QString DecideFace::dieSymbol(const std::optional<int>& number)
{
    // The number becomes part of the glyph's name, so anything outside 1 to 6 must not get
    // through: none, 0 and 7 all show the five, the face symbol() uses too.
    const int face = number && *number >= 1 && *number <= 6 ? *number : 5;
    return QStringLiteral("die.face.%1.fill").arg(face);
}

QString DecideFace::tokenSymbol(Kind kind, const std::optional<QString>& result)
{
    // Decided before the result is read, so a list entry that happens to be "No" doesn't bring up
    // the thumbs-down.
    if (kind == Kind::list)
        return QStringLiteral("sparkles");
    // Anything but an exact "No", including no result yet, shows the thumbs-up.
    return result == QStringLiteral("No") ? QStringLiteral("hand.thumbsdown.fill")
                                          : QStringLiteral("hand.thumbsup.fill");
}
