/*
 * Shows the current mode's intention and the things done today, and passes edits and completions
 * on to the Intentions model. The mode's id picks the intention, and its name goes into the
 * wording. Changes to the model, the mode or the moment all end in `changed`, after which the
 * views read the getters again. Completion has two paths: tickOff() completes at once, while
 * tick() first shows the tick and completes when a timer fires. That timer belongs to the model,
 * so the completion does not depend on this face still existing.
 */
#include "Pelorin/UI/Widgets/Work/IntentionFace.h"

#include "Pelorin/Core/Widgets/Intentions.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Kit/ClockFormat.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <QTimer>

#include <algorithm>

IntentionFace::IntentionFace(QObject* parent) : QObject(parent) {}

IntentionFace::~IntentionFace() = default;

QObject* IntentionFace::intentionsObject() const
{
    return m_intentions;
}

void IntentionFace::setIntentions(QObject* intentions)
{
    Intentions* typed = qobject_cast<Intentions*>(intentions);
    if (typed == m_intentions)
        return;
    // Both watches on the former model are cut before the switch, so only the model now shown can
    // trigger `changed`.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_intentions = typed;
    if (typed) {
        m_watches.append(
            connect(typed, &Intentions::currentChanged, this, &IntentionFace::changed));
        m_watches.append(connect(typed, &Intentions::doneChanged, this, &IntentionFace::changed));
    }
    Q_EMIT intentionsChanged();
    Q_EMIT changed();
}

void IntentionFace::setModeID(const QString& id)
{
    if (id == m_modeID)
        return;
    m_modeID = id;
    Q_EMIT changed();
}

void IntentionFace::setModeName(const QString& name)
{
    if (name == m_modeName)
        return;
    m_modeName = name;
    Q_EMIT changed();
}

QDateTime IntentionFace::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void IntentionFace::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

bool IntentionFace::hasIntention() const
{
    // The lookup is by mode id, so setting another mode changes the answer without any change in
    // the model.
    return m_intentions && m_intentions->intention(m_modeID).has_value();
}

QString IntentionFace::text() const
{
    if (!m_intentions)
        return {};
    const auto intention = m_intentions->intention(m_modeID);
    return intention ? intention->text : QString();
}

// Counts the whole of the model's list for today; it is not narrowed to the current mode here.
int IntentionFace::count() const
{
    return m_intentions ? int(m_intentions->doneToday().size()) : 0;
}

QString IntentionFace::help() const
{
    return hasIntention() ? text()
                          : QStringLiteral("Set what you mean to finish in ") + m_modeName;
}

QString IntentionFace::setupAction() const
{
    const int done = count();
    return done == 0 ? QStringLiteral("Set one") : QStringLiteral("%1 done").arg(done);
}

QString IntentionFace::eyebrow() const
{
    const int done = count();
    // The count takes the place of a missing intention: in a mode named "Work" with three done it
    // reads "Work · 3 done today". With an intention set, or nothing done, the name stands alone.
    if (!hasIntention() && done > 0)
        return QStringLiteral("%1 · %2 done today").arg(m_modeName).arg(done);
    return m_modeName;
}

QString IntentionFace::largeEyebrow() const
{
    // Without a model or an intention there is no start to measure from, so the shorter eyebrow
    // serves here too.
    if (!m_intentions)
        return eyebrow();
    const auto intention = m_intentions->intention(m_modeID);
    if (!intention)
        return eyebrow();
    return m_modeName + QStringLiteral(" · since ") + TimeFormats::age(intention->since, now());
}

QString IntentionFace::placeholder() const
{
    return QStringLiteral("The one thing to finish in ") + m_modeName;
}

QString IntentionFace::mainTitle() const
{
    return hasIntention() ? QStringLiteral("Update") : QStringLiteral("Set");
}

QVariantList IntentionFace::doneRows() const
{
    QVariantList rows;
    if (!m_intentions)
        return rows;
    const QList<Intentions::Done> done = m_intentions->doneToday();
    // Walks the list backwards, so the entry the model holds last becomes the first row.
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
        rows.append(QVariantMap{
            {QStringLiteral("text"), it->text},
            {QStringLiteral("time"), ClockFormat::hoursAndMinutes(it->at.toLocalTime().time())}});
    }
    return rows;
}

void IntentionFace::tick()
{
    // While a tick is pending, further presses do nothing, so one press leads to one completion.
    if (m_ticked || !m_intentions)
        return;
    m_ticked = true;
    // Sent before the delay starts, so the views can draw the tick while the intention is still
    // there.
    Q_EMIT changed();
    // The mode as it is at the press: a switch of mode meanwhile still completes this one.
    Mode mode;
    mode.id = m_modeID;
    mode.name = m_modeName;
    // Kept by the model rather than the card, which a switch of mode may take away meanwhile.
    auto* timer = new QTimer(m_intentions);
    timer->setSingleShot(true);
    timer->setInterval(tickDelay);
    // The face may be destroyed before the timer fires; the guarded pointer then reads null and
    // the last step is skipped, while the completion still happens.
    const QPointer<IntentionFace> self(this);
    // With the model as both the timer's parent and the connection's context, nothing fires once
    // the model is gone. Mode is captured by value, so later calls to setModeID() don't alter it.
    connect(timer, &QTimer::timeout, m_intentions, [self, timer, mode, intentions = m_intentions] {
        timer->deleteLater();
        // Completion comes before the tick is cleared; the other way round, the views would be
        // told to draw the old intention unticked for a moment.
        if (intentions)
            intentions->complete(mode);
        if (self) {
            self->m_ticked = false;
            Q_EMIT self->changed();
        }
    });
    timer->start();
}

bool IntentionFace::canSave(const QString& draft) const
{
    // Only spaces and tabs count as blank here; a draft of line breaks may be saved (and then
    // clears the intention, as the model trims them too).
    qsizetype first = 0;
    qsizetype last = draft.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Narrows the range from both ends without copying the text. For a draft of two spaces `first`
    // moves up to 2 and meets `last`, so there is nothing to save.
    while (first < last && blank(draft.at(first)))
        ++first;
    while (last > first && blank(draft.at(last - 1)))
        --last;
    if (first == last)
        return false;
    // Text equal to the current intention is turned down, as saving it would change nothing;
    // without an intention any draft that isn't blank passes.
    return !(hasIntention() && draft == text());
}

void IntentionFace::save(const QString& draft)
{
    // An intention is stored under its mode's id, so nothing is saved until a mode is set.
    if (m_intentions && !m_modeID.isEmpty())
        m_intentions->set(draft, m_modeID);
}

// Completes without the delay and leaves m_ticked alone; the face learns of the result through the
// model's signals.
void IntentionFace::tickOff()
{
    if (!m_intentions)
        return;
    Mode mode;
    mode.id = m_modeID;
    mode.name = m_modeName;
    m_intentions->complete(mode);
}
