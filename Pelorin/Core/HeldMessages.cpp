/*
 * Turns rows of a notification source into messages held per mode, and those into alerts and
 * digests. A read runs on the worker queue; `received` drops known rows, finds the owning mode and
 * calls `hold`. A break-through word then raises an alert, otherwise the message waits for the
 * language model, which gets one question at a time. `modeChanged` ends a stretch: it builds the
 * digest first and releases the entered mode's messages after. `m_heldInStretch` and `m_urgent`
 * refer to held messages by id, so they are pruned as messages go.
 */
#include "Pelorin/Core/HeldMessages.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

PELORIN_LOGGING_CATEGORY(lcHeldMessages, "HeldMessages")

namespace {

// Recent row keys remembered against a post that comes twice.
constexpr qsizetype maxSeenKeys = 2000;

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, qsizetype count)
{
    // Cutting at a grapheme boundary never splits an emoji or a surrogate pair. With a count of 2,
    // "abc" stops at position 2 and gives "ab"; with 5, the boundaries run out at 3 and the whole
    // text is returned.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

// The first of `words` that stands in `text` as a word of its own, ignoring case.
std::optional<QString> firstWordIn(const QString& text, const QStringList& words)
{
    for (const QString& word : words) {
        // Lookarounds instead of \b, so that a word with punctuation at its edge, like "c++", can
        // match too. "cat" is not found in "category", and with Unicode properties "caf" is not
        // found in "café". The order of `words` decides which one is returned, not their place in
        // the text.
        const QRegularExpression pattern(QStringLiteral("(?<!\\w)")
                                             + QRegularExpression::escape(word)
                                             + QStringLiteral("(?!\\w)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
        if (pattern.match(text).hasMatch())
            return word;
    }
    return std::nullopt;
}

} // namespace

HeldMessages::HeldMessages(NotificationSource& source, LanguageModel& model, Clock& clock,
                           QObject* parent)
    : QObject(parent),
      m_source(source),
      m_model(model),
      m_clock(clock),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.heldmessages")))
{
    // Read as notifications arrive, rather than looking every few seconds.
    connect(&m_source, &NotificationSource::arrived, this, &HeldMessages::refresh);
    // The first read that works returns before it asks any callback, so it can start here, before
    // the owner has set them.
    refresh();
}

// Defined here because the header only declares SerialQueue, and the unique_ptr needs the whole
// type to delete it.
HeldMessages::~HeldMessages() = default;

// MARK: - Reading

void HeldMessages::refresh()
{
    if (m_isReading) {
        // What arrives during a read may have come after the source was read.
        m_readAgain = true;
        return;
    }
    m_isReading = true;
    NotificationSource* source = &m_source;
    // The worker's part captures just the source pointer, so the members of this object stay on
    // the main thread. The source has to outlive a running read.
    m_queue->run<std::optional<QList<NotificationSource::Row>>>(
        [source] { return source->read(); }, this,
        [this](std::optional<QList<NotificationSource::Row>> rows) {
            m_isReading = false;
            received(rows);
            // The flag is cleared before the new read starts. However many arrivals came during
            // one read, they lead to a single further read.
            if (std::exchange(m_readAgain, false))
                refresh();
        });
}

void HeldMessages::received(const std::optional<QList<NotificationSource::Row>>& rows)
{
    // A failed read leaves `m_hasRead` as it is: if the very first one fails, the next that works
    // still counts as the first and holds nothing.
    if (!rows) {
        setCanRead(false);
        return;
    }
    setCanRead(true);
    QList<NotificationSource::Row> fresh;
    for (const NotificationSource::Row& row : *rows) {
        if (m_seen.contains(row.key))
            continue;
        // Rows are marked as seen before the checks below, so what arrives in quiet times or
        // without a current mode is passed over for good, not held later.
        m_seen.insert(row.key);
        m_seenOrder.append(row.key);
        fresh.append(row);
    }
    while (m_seenOrder.size() > maxSeenKeys)
        m_seen.remove(m_seenOrder.takeFirst());

    // The first read only notes what was already there.
    if (!std::exchange(m_hasRead, true))
        return;
    if (fresh.isEmpty())
        return;
    if (!isQuiet || isQuiet())
        return;
    const std::optional<Mode> now = current ? current() : std::nullopt;
    if (!now)
        return;
    // Without an earlier `modeChanged`, the stretch begins here, so that the first switch can
    // still give a digest for the mode being left.
    if (!m_stretchMode)
        m_stretchMode = now;
    const QStringList words = breakThrough ? breakThrough() : QStringList();

    for (const NotificationSource::Row& row : fresh) {
        const QList<Mode> all = modes ? modes() : QList<Mode>();
        const std::optional<std::pair<QString, Mode>> found = owner(row.app, *now, all);
        if (!found)
            continue;
        // A subtitle alone makes no message.
        if (row.title.isEmpty() && row.body.isEmpty())
            continue;
        const Message message{row.id, found->first, row.title, row.subtitle, row.body, row.date};
        const Mode& mode = found->second;
        // Holding comes before the alert or the judging: `judgeNext` skips a message that isn't in
        // `m_held`.
        hold(message, mode);
        if (const std::optional<QString> reason = breaksThrough(message, words))
            showAlert(message, mode, *reason);
        else
            judge(message, mode);
    }
}

void HeldMessages::hold(const Message& message, const Mode& mode)
{
    QList<Message>& list = m_held[mode.id];
    list.append(message);
    m_heldInStretch.insert(message.id);
    // Only the newest are kept: the oldest of a full list goes, with what refers to it.
    const auto size = [](const Message& m) {
        return m.bundleID.size() + m.title.size() + m.subtitle.size() + m.body.size();
    };
    qsizetype characters = 0;
    for (const Message& held : std::as_const(list))
        characters += size(held);
    // The newest message always stays, even when it alone is over the character limit. Two
    // messages of 300000 characters make 600000, above 524288, so the older one goes and 300000
    // remain. By number, the 501st message pushes out the first.
    while (list.size() > maxHeldPerMode
           || (list.size() > 1 && characters > maxHeldCharactersPerMode)) {
        characters -= size(list.first());
        const qint64 dropped = list.takeFirst().id;
        m_heldInStretch.remove(dropped);
        m_urgent.remove(dropped);
    }
    Q_EMIT countsChanged();
}

std::optional<std::pair<QString, Mode>> HeldMessages::owner(const QString& app, const Mode& current,
                                                            const QList<Mode>& modes)
{
    const QString wanted = app.toLower();
    const auto lists = [&](const QStringList& apps) {
        return std::any_of(apps.cbegin(), apps.cend(),
                           [&](const QString& listed) { return listed.toLower() == wanted; });
    };
    // The current mode and the shared apps are asked before the other modes, so an app listed in
    // both the current mode and another is never held.
    if (wanted.isEmpty() || lists(current.apps))
        return std::nullopt;
    const QSet<QString>& shared = Mode::sharedApps();
    if (std::any_of(shared.cbegin(), shared.cend(),
                    [&](const QString& listed) { return listed.toLower() == wanted; }))
        return std::nullopt;
    for (const Mode& mode : modes) {
        if (mode.id == current.id)
            continue;
        for (const QString& listed : mode.apps) {
            // The mode's own spelling is returned, not the notification's; it becomes the
            // message's `bundleID`, which `open` later looks up.
            if (listed.toLower() == wanted)
                return std::pair(listed, mode);
        }
    }
    return std::nullopt;
}

std::optional<QString> HeldMessages::breaksThrough(const Message& message, const QStringList& words)
{
    // The title goes first and is quoted whole, since it stands for the sender. A word in both
    // title and body therefore gives "from ...", not "mentions ...".
    if (const std::optional<QString> word = firstWordIn(message.title, words); word)
        return QStringLiteral("from ") + message.title;
    // The line break keeps the two texts apart: a subtitle ending in "no" and a body starting with
    // "w" don't make "now".
    if (const std::optional<QString> word =
            firstWordIn(message.subtitle + QLatin1Char('\n') + message.body, words))
        return QStringLiteral("mentions ") + word->trimmed();
    return std::nullopt;
}

// MARK: - Stretches

void HeldMessages::modeChanged(const Mode& mode)
{
    if (m_stretchMode) {
        // Gathered before anything is released, so the digest also shows the messages held for the
        // mode now entered. If nothing was held in the stretch, an earlier digest stays as it is.
        QList<Message> during;
        for (const QList<Message>& list : std::as_const(m_held)) {
            for (const Message& message : list) {
                if (m_heldInStretch.contains(message.id))
                    during.append(message);
            }
        }
        if (!during.isEmpty()) {
            // The hash gives its lists in no fixed order, so they are sorted by date across modes;
            // messages of one mode with equal dates keep their order of arrival.
            std::stable_sort(during.begin(), during.end(),
                             [](const Message& a, const Message& b) { return a.date > b.date; });
            QHash<qint64, QString> urgent;
            for (const Message& message : std::as_const(during)) {
                if (const auto reason = m_urgent.constFind(message.id); reason != m_urgent.cend())
                    urgent.insert(message.id, *reason);
            }
            // The fresh id makes each digest differ from the last, so `setDigest` always announces
            // it.
            setDigest(Digest{QUuid::createUuid(), *m_stretchMode, during, urgent});
            hideDigest(digestShownFor);
        }
    }
    m_stretchMode = mode;
    m_heldInStretch.clear();
    if (m_held.remove(mode.id) > 0)
        Q_EMIT countsChanged();
    // An alert asking the user to go to this mode has nothing left to ask once they are in it.
    if (m_alert && m_alert->mode.id == mode.id)
        setAlert(std::nullopt);
    QSet<qint64> stillHeld;
    for (const QList<Message>& list : std::as_const(m_held)) {
        for (const Message& message : list)
            stillHeld.insert(message.id);
    }
    m_urgent.removeIf([&](const auto& entry) { return !stillHeld.contains(entry.key()); });
}

int HeldMessages::count(const Mode& mode) const
{
    const auto found = m_held.constFind(mode.id);
    return found == m_held.cend() ? 0 : int(found->size());
}

// MARK: - Cards

void HeldMessages::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
    if (!m_digest)
        return;
    // Resting on the card stops the countdown, and leaving starts a new one of 4 s, whatever was
    // left of the first.
    if (hovered)
        m_digestHide.reset();
    else
        hideDigest(digestShownAfterHover);
}

void HeldMessages::hideDigest(double seconds)
{
    m_digestHide.reset();
    const QPointer<HeldMessages> self(this);
    m_digestHide = m_clock.after(seconds, [self] {
        // A digest can appear under a pointer that already rests there, with its 15 s running. The
        // timer then does nothing, and leaving the card starts the short countdown.
        if (self && !self->m_isHovered)
            self->setDigest(std::nullopt);
    });
}

void HeldMessages::go()
{
    if (!m_alert)
        return;
    // A copy, because `setAlert` empties the alert that holds the mode.
    const Mode mode = m_alert->mode;
    setAlert(std::nullopt);
    setIsHovered(false);
    if (onSwitch)
        onSwitch(mode);
}

void HeldMessages::later()
{
    setAlert(std::nullopt);
    setIsHovered(false);
}

void HeldMessages::closeDigest()
{
    m_digestHide.reset();
    // The digest goes before the hover ends; the other way round, `setIsHovered` would still find
    // a digest and start a countdown for it.
    setDigest(std::nullopt);
    setIsHovered(false);
}

void HeldMessages::open(const Message& message, Workspace& workspace)
{
    closeDigest();
    if (workspace.url(message.bundleID) && openApp)
        openApp(message.bundleID);
}

void HeldMessages::showAlert(const Message& message, const Mode& mode, const QString& why)
{
    // The reason is kept apart from the alert: a later alert replaces this one, but the digest can
    // still mark the message as urgent.
    m_urgent.insert(message.id, why);
    setAlert(Alert{message, mode, why, entryDelay ? entryDelay(mode) : mode.entryDelay});
    if (onShow)
        onShow();
}

void HeldMessages::setAlert(const std::optional<Alert>& alert)
{
    if (alert == m_alert)
        return;
    m_alert = alert;
    Q_EMIT alertChanged();
}

void HeldMessages::setDigest(const std::optional<Digest>& digest)
{
    if (digest == m_digest)
        return;
    m_digest = digest;
    Q_EMIT digestChanged();
}

void HeldMessages::setCanRead(bool canRead)
{
    if (canRead == m_canRead)
        return;
    m_canRead = canRead;
    Q_EMIT canReadChanged();
}

// MARK: - Triage by the language model

QString HeldMessages::triageInstructions()
{
    return QStringLiteral("The user is focused on something else. Decide if this message needs "
                          "them now. Chit-chat, newsletters, promotions, FYIs, reactions and group "
                          "noise are not urgent.");
}

QString HeldMessages::triagePrompt(const Message& message)
{
    return QStringLiteral("From: ") + message.title + QLatin1Char('\n') + message.subtitle
        + QLatin1Char('\n') + firstCharacters(message.body, bodyLengthForModel);
}

LanguageModel::Schema HeldMessages::urgencySchema()
{
    using Property = LanguageModel::Property;
    return LanguageModel::Schema{
        QStringLiteral("Urgency"),
        QString(),
        {Property::boolean(QStringLiteral("urgent"),
                           QStringLiteral("True only if the user should see it now: a direct "
                                          "question or request with a deadline today, something "
                                          "broken, or someone blocked waiting on them")),
         Property::text(QStringLiteral("why"),
                        QStringLiteral("If urgent, what it needs in 3 to 7 words, like: needs "
                                       "your answer before 3pm. Otherwise empty"))}};
}

bool HeldMessages::isHeld(const Message& message, const QString& modeID) const
{
    const auto list = m_held.constFind(modeID);
    return list != m_held.cend() && list->contains(message);
}

void HeldMessages::judge(const Message& message, const Mode& mode)
{
    // Without a model the message just stays held; it isn't queued for when one becomes available.
    if (!m_model.isAvailable())
        return;
    m_toJudge.append({message, mode});
    // The newest are judged first; the oldest of an overlong queue wait no more.
    if (m_toJudge.size() > maxHeldPerMode)
        m_toJudge.removeFirst();
    judgeNext();
}

void HeldMessages::judgeNext()
{
    if (m_isJudging)
        return;
    // Taken from the end: if B and then C arrive while A is being judged, C is asked about before
    // B.
    while (!m_toJudge.isEmpty()) {
        // Named copies, not structured bindings: the reply below captures them.
        const std::pair<Message, Mode> next = m_toJudge.takeLast();
        const Message message = next.first;
        const Mode mode = next.second;
        // Released while it waited: its mode was entered.
        if (!isHeld(message, mode.id))
            continue;
        // Set before the question is asked, since the reply may come within `respond` and `judged`
        // clears it.
        m_isJudging = true;
        const QPointer<HeldMessages> self(this);
        m_model.respond(
            triageInstructions(), triagePrompt(message), urgencySchema(),
            LanguageModel::Options{true},
            [self, message, mode](const std::optional<QJsonObject>& content, const QString& error) {
                if (!self)
                    return;
                std::optional<Urgency> answer;
                QString failure = error;
                if (content) {
                    const QJsonValue urgent = content->value(QStringLiteral("urgent"));
                    const QJsonValue why = content->value(QStringLiteral("why"));
                    if (urgent.isBool() && why.isString())
                        answer = Urgency{urgent.toBool(), why.toString()};
                    else
                        failure = QStringLiteral("the answer is not an urgency");
                }
                if (!answer)
                    qCCritical(lcHeldMessages).noquote()
                        << QStringLiteral("Model couldn't judge a message: %1").arg(failure);
                // Called without an answer too: only `judged` clears `m_isJudging`, and the queue
                // would stand still otherwise.
                self->judged(message, mode, answer);
            });
        return;
    }
}

void HeldMessages::judged(const Message& message, const Mode& mode,
                          const std::optional<Urgency>& answer)
{
    m_isJudging = false;
    // Checked again, as the message may have been released or pushed out while the model was
    // thinking.
    if (answer && answer->urgent && isHeld(message, mode.id)) {
        const std::optional<Mode> now = current ? current() : std::nullopt;
        if (!now || now->id != mode.id)
            showAlert(message, mode, answer->why);
    }
    // A reply may come before `respond` returns: the next question starts after this one ends.
    const QPointer<HeldMessages> self(this);
    // If a new message starts a question before this call runs, `judgeNext` finds `m_isJudging`
    // set and returns, so there are never two at once.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->judgeNext();
        },
        Qt::QueuedConnection);
}
