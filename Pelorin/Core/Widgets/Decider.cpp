#include "Pelorin/Core/Widgets/Decider.h"

#include "Pelorin/Platform/Defaults.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const QString kindKey = QStringLiteral("decideKind");
const QString optionsKey = QStringLiteral("decideOptions");

} // namespace

QString Decider::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::coin:
        return QStringLiteral("coin");
    case Kind::dice:
        return QStringLiteral("dice");
    case Kind::yesNo:
        return QStringLiteral("yesNo");
    case Kind::list:
        return QStringLiteral("list");
    }
    return QString();
}

std::optional<Decider::Kind> Decider::kindFromRawValue(const QString& name)
{
    for (const Kind kind : allKinds()) {
        if (rawValue(kind) == name)
            return kind;
    }
    return std::nullopt;
}

const QList<Decider::Kind>& Decider::allKinds()
{
    static const QList<Kind> kinds{Kind::coin, Kind::dice, Kind::yesNo, Kind::list};
    return kinds;
}

Decider::Decider(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock)
{
    m_kind = kindFromRawValue(m_defaults.stringValue(kindKey).value_or(QString()))
                 .value_or(Kind::coin);
    m_options = m_defaults.stringValue(optionsKey)
                    .value_or(QStringLiteral("Tacos\nPizza\nSushi"));
}

Decider::~Decider() = default;

void Decider::setKind(Kind kind)
{
    m_defaults.setString(kindKey, rawValue(kind));
    const bool changed = kind != m_kind;
    m_kind = kind;
    if (changed)
        Q_EMIT kindChanged();
    setResult(std::nullopt);
}

void Decider::setKindName(const QString& name)
{
    if (const std::optional<Kind> kind = kindFromRawValue(name))
        setKind(*kind);
}

void Decider::setOptions(const QString& options)
{
    m_defaults.setString(optionsKey, options);
    if (options == m_options)
        return;
    m_options = options;
    Q_EMIT optionsChanged();
}

QStringList Decider::choices(const QString& options)
{
    // Line feed, carriage return (alone or before a line feed), vertical tab, form feed, next
    // line, line and paragraph separators.
    static const QRegularExpression breaks(
        QStringLiteral("\\r\\n|[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList found;
    for (const QString& piece : options.split(breaks, Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            found.append(trimmed);
    }
    return found;
}

QVariant Decider::resultValue() const
{
    return m_result ? QVariant(*m_result) : QVariant();
}

QVariant Decider::numberValue() const
{
    return m_number ? QVariant(*m_number) : QVariant();
}

Decider::Draw Decider::draw(Kind kind, const QStringList& choices)
{
    QRandomGenerator& random = *QRandomGenerator::system();
    switch (kind) {
    case Kind::coin:
        return {random.bounded(2) == 0 ? QStringLiteral("Heads") : QStringLiteral("Tails"),
                std::nullopt};
    case Kind::dice: {
        const int face = 1 + int(random.bounded(6));
        return {QString::number(face), face};
    }
    case Kind::yesNo:
        return {random.bounded(2) == 0 ? QStringLiteral("Yes") : QStringLiteral("No"),
                std::nullopt};
    case Kind::list:
        if (choices.isEmpty())
            return {QStringLiteral("Add options"), std::nullopt};
        return {choices.at(int(random.bounded(quint32(choices.size())))), std::nullopt};
    }
    return {};
}

void Decider::roll()
{
    if (m_isRolling)
        return;
    m_isRolling = true;
    ++m_rolls;
    Q_EMIT isRollingChanged();
    Q_EMIT rollsChanged();

    const Kind rolled = m_kind;
    const Draw drawn = draw(rolled, choices());
    // Ends with this object, which alone could show the outcome.
    m_pause = m_clock.after(rollPause, [this, rolled, drawn] { finish(rolled, drawn); });
}

void Decider::finish(Kind rolled, const Draw& drawn)
{
    m_isRolling = false;
    Q_EMIT isRollingChanged();
    // An outcome drawn for another kind than the one now chosen is thrown away.
    if (rolled == m_kind) {
        setResult(drawn.result);
        setNumber(drawn.number);
    }
    m_pause.reset(); // last: destroys this action
}

void Decider::setResult(const std::optional<QString>& result)
{
    if (result == m_result)
        return;
    m_result = result;
    Q_EMIT resultChanged();
}

void Decider::setNumber(const std::optional<int>& number)
{
    if (number == m_number)
        return;
    m_number = number;
    Q_EMIT numberChanged();
}
