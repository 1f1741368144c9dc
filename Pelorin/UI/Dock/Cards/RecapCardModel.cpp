/*
 * Turns the session recap held now into the texts, colours and statistics of a card, and sends
 * hovering and closing back to it. A change of the recap runs refresh, which copies the held card
 * into m_shown and emits changed. The display getters read that copy, while key, shown and close
 * look at the recap itself, so a keyed card keeps its content after its recap went.
 */
#include "Pelorin/UI/Dock/Cards/RecapCardModel.h"

#include "Pelorin/UI/Kit/ColorMix.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <cmath>

namespace {

// held returns a reference, so its empty answer needs an object that outlives the call.
const std::optional<SessionRecap::Card> noCard;

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count, int* total)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype cut = text.size();
    // Counting goes on to the end after the cut is found, because the caller needs the full total.
    // The boundaries are grapheme ones, so a letter with a combining accent counts once and is not
    // split.
    while (finder.toNextBoundary() != -1) {
        ++seen;
        if (seen == count)
            cut = finder.position();
    }
    *total = seen;
    return seen > count ? text.left(cut) : text;
}

// Spaces and tabs off both ends (not other blanks).
QString trimSpacesAndTabs(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

RecapCardModel::RecapCardModel(QObject* parent) : DockCardModel(parent) {}

RecapCardModel::~RecapCardModel() = default;

void RecapCardModel::attach(DockViewModel* dock)
{
    m_recap = dock ? &dock->parts().recap : nullptr;
    if (m_recap)
        keep(connect(m_recap, &SessionRecap::cardChanged, this, &RecapCardModel::refresh));
}

const std::optional<SessionRecap::Card>& RecapCardModel::held() const
{
    return m_recap ? m_recap->card() : noCard;
}

QString RecapCardModel::key() const
{
    return held() ? held()->id.toString(QUuid::WithoutBraces) : QString();
}

// Without a cardKey any held recap counts as this card's own. True also implies that m_recap is
// set, since a null one gives an empty key; setHovered and close dereference it on that ground.
bool RecapCardModel::isOwnCard() const
{
    const QString heldKey = key();
    return !heldKey.isEmpty() && (cardKey().isEmpty() || heldKey == cardKey());
}

bool RecapCardModel::shown() const
{
    return isOwnCard();
}

void RecapCardModel::refresh()
{
    // A card keeps its own recap while it leaves.
    if (isOwnCard())
        m_shown = held();
    else if (cardKey().isEmpty())
        m_shown.reset();
    Q_EMIT changed();
}

QString RecapCardModel::title() const
{
    if (!m_shown)
        return {};
    // Both places are filled in one pass, so a percent sign in a mode name is not taken for a
    // placeholder.
    return tr("%1 in %2").arg(duration(m_shown->duration), m_shown->modeName);
}

QString RecapCardModel::symbol() const
{
    return m_shown ? m_shown->symbol : QString();
}

QColor RecapCardModel::color() const
{
    return m_shown ? m_shown->color : Tint().color();
}

QColor RecapCardModel::badgeTop() const
{
    return ColorMix::mix(color(), Qt::white, 0.15);
}

QVariantList RecapCardModel::statList() const
{
    QVariantList list;
    if (!m_shown)
        return list;
    for (const Stat& stat : stats(*m_shown))
        list.append(QVariantMap{{QStringLiteral("symbol"), stat.symbol},
                                {QStringLiteral("text"), stat.text}});
    return list;
}

QString RecapCardModel::intention() const
{
    return m_shown && m_shown->intention ? shortIntention(*m_shown->intention) : QString();
}

QString RecapCardModel::intentionDescription() const
{
    return m_shown && m_shown->intention ? tr("Finished ") + *m_shown->intention : QString();
}

void RecapCardModel::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // The flag follows the pointer even on a leaving card; the recap is told only if it is this
    // card's, so a replacement is not marked as hovered.
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    if (isOwnCard())
        m_recap->setIsHovered(hovered);
}

void RecapCardModel::close()
{
    if (isOwnCard())
        m_recap->dismiss();
}

QString RecapCardModel::duration(double seconds)
{
    // NaN, infinities and negative lengths become 0, and the cap at 1e15 keeps the cast to qint64
    // in range. 119 seconds give "1 min"; 3660 give 61 minutes, so "1 h 1 min".
    const double whole = std::isfinite(seconds) ? std::trunc(std::max(seconds, 0.0) / 60) : 0;
    const qint64 minutes = qint64(std::min(whole, 1e15));
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QStringLiteral(" h");
    return QString::number(hours) + QStringLiteral(" h ") + QString::number(rest)
        + QStringLiteral(" min");
}

QList<RecapCardModel::Stat> RecapCardModel::stats(const SessionRecap::Card& card)
{
    QList<Stat> list;
    const QString raisedHand = QStringLiteral("hand.raised.fill");
    // Drifts of which none was stopped give no entry: driftsStopped 0 with drifts 3 matches no
    // branch.
    if (card.driftsStopped == 1)
        list.append({raisedHand, QStringLiteral("1 drift stopped")});
    else if (card.driftsStopped >= 2)
        list.append(
            {raisedHand, QString::number(card.driftsStopped) + QStringLiteral(" drifts stopped")});
    else if (card.drifts == 0)
        list.append({QStringLiteral("checkmark.seal.fill"), QStringLiteral("No drifts")});
    if (card.words && *card.words > 0) {
        const QString text = *card.words == 1
            ? QStringLiteral("1 word")
            : QLocale().toString(*card.words) + QStringLiteral(" words");
        list.append({QStringLiteral("text.word.spacing"), text});
    }
    return list;
}

QString RecapCardModel::shortIntention(const QString& intention)
{
    int total = 0;
    const QString first = firstCharacters(intention, 43, &total);
    // A cut text has up to 43 characters plus the ellipsis, 44 in all, so cutting one of exactly
    // 44 would save nothing and it stays whole.
    if (total < 45)
        return intention;
    return trimSpacesAndTabs(first) + QChar(0x2026);
}
