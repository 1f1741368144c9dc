#include "Pelorin/Core/Classifier.h"

#include "Pelorin/Core/ModeEngine.h"

#include <utility>

Classifier::Subject Classifier::Subject::app(const QString& bundleID, const QString& name,
                                             const std::optional<QString>& title)
{
    return {Kind::app, bundleID, name, title, QString()};
}

Classifier::Subject Classifier::Subject::site(const QString& host, const QString& title)
{
    return {Kind::site, QString(), QString(), title, host};
}

Classifier::Classifier(ModeEngine& engine, std::function<QString(const QString&)> appName,
                       QObject* parent)
    : QObject(parent), m_engine(engine), m_appName(std::move(appName))
{
}

Classifier::~Classifier() = default;

void Classifier::setFront(const std::optional<Judgement>& front)
{
    if (front == m_front)
        return;
    m_front = front;
    Q_EMIT frontChanged();
}

void Classifier::judge(const Subject& subject, std::function<void(std::optional<Verdict>)> done)
{
    std::optional<Verdict> verdict = ruleVerdict(subject);
    if (!verdict)
        verdict = cachedVerdict(subject);
    setFront(verdict ? std::optional<Judgement>(Judgement{subject, verdict}) : std::nullopt);
    if (done)
        done(verdict);
}

std::optional<QString> Classifier::modeIDForSite(const QString& host) const
{
    std::optional<Verdict> verdict = ruleVerdict(Subject::site(host));
    if (!verdict) {
        const auto it = m_cache.constFind(host);
        if (it != m_cache.constEnd())
            verdict = *it;
    }
    if (!verdict || verdict->certainty == Verdict::Certainty::unsure)
        return std::nullopt;
    return verdict->modeID;
}

void Classifier::correct(const Subject& subject, std::optional<QString> modeID)
{
    const QString key = subject.key();
    const auto earlier = m_cache.constFind(key);
    const QString what = earlier != m_cache.constEnd()
        ? earlier->what
        : (subject.kind == Subject::Kind::app ? subject.name : subject.host);
    const Verdict verdict{std::move(modeID), Verdict::Certainty::certain, what,
                          Verdict::Source::you};
    m_cache.insert(key, verdict);

    if (m_front && m_front->subject.key() == key) {
        // In place: the subject shown stays as it is, and observers are always told.
        m_front->verdict = verdict;
        Q_EMIT frontChanged();
    }
}

std::optional<Classifier::Verdict> Classifier::ruleVerdict(const Subject& subject) const
{
    const Mode& current = m_engine.current();
    std::optional<QString> modeID;
    QString what;
    if (subject.kind == Subject::Kind::site) {
        what = subject.host;
        if (Mode::site(subject.host, current.sites)) {
            modeID = current.id;
        } else {
            for (const Mode& mode : m_engine.modes()) {
                if (mode.id != current.id && Mode::site(subject.host, mode.sites)) {
                    modeID = mode.id;
                    break;
                }
            }
        }
    } else {
        // Apps at home in every mode get no rule.
        if (Mode::sharedApps().contains(subject.bundleID))
            return std::nullopt;
        what = subject.name;
        if (current.apps.contains(subject.bundleID))
            modeID = current.id;
        else if (const auto owner = m_engine.owner(subject.bundleID))
            modeID = owner->id;
    }
    if (!modeID)
        return std::nullopt;
    return Verdict{modeID, Verdict::Certainty::certain, what, Verdict::Source::rule};
}

std::optional<Classifier::Verdict> Classifier::cachedVerdict(const Subject& subject)
{
    const auto it = m_cache.find(subject.key());
    if (it == m_cache.end())
        return std::nullopt;
    if (it->modeID && !m_engine.modeWithID(*it->modeID)) {
        // Its mode is gone.
        m_cache.erase(it);
        return std::nullopt;
    }
    return *it;
}
