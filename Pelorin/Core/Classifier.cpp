/*
 * Decides which mode an app or site on screen belongs to. judge tries the modes' own lists, then
 * the stored verdicts, then the language model, and the first to answer settles it. Calls for one
 * subject share a single model question through m_inFlight; finishModelVerdict stores a confident
 * answer and tells the callers waiting for it. correct stores the user's own verdict, which an
 * answer still on its way doesn't replace. m_cache is loaded from a JSON file at construction and
 * written back whole through a queue, while m_front holds the judgement of the subject in front
 * and frontChanged reports it.
 */
#include "Pelorin/Core/Classifier.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/LanguageModel.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

PELORIN_LOGGING_CATEGORY(lcClassifier, "Classifier")

namespace {

using Verdict = Classifier::Verdict;

// A prompt carries at most this many characters (as the user sees them) of a title.
constexpr qsizetype titleLength = 120;

QString firstCharacters(const QString& text, qsizetype count)
{
    // Cuts between whole graphemes, never inside one: for a count of 2, an "e" with a combining
    // accent followed by "ab" keeps three code units, the accented letter and the "a".
    // toNextBoundary gives -1 at the end, so a shorter text leaves `seen` below the count and
    // comes back whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return seen < count ? text : text.left(finder.position());
}

// Milliseconds with two decimals, ties to the even hundredth.
QString milliseconds(qint64 nanoseconds)
{
    // Integer arithmetic throughout. 1,235,000 ns gives 123 hundredths and a rest of exactly
    // 5,000; 123 is odd, so it becomes 1.24ms. 1,245,000 ns gives 124 with the same rest and stays
    // 1.24ms.
    qint64 hundredths = nanoseconds / 10'000;
    const qint64 rest = nanoseconds % 10'000;
    if (rest > 5'000 || (rest == 5'000 && hundredths % 2 == 1))
        ++hundredths;
    // The padding to two digits matters: 105 hundredths must read 1.05, not 1.5.
    return QStringLiteral("%1.%2ms")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QJsonObject toJson(const Verdict& verdict)
{
    QJsonObject object;
    // A verdict without mode is stored by leaving the member out, which verdictFromJson reads back
    // as no mode.
    if (verdict.modeID)
        object.insert(QStringLiteral("modeID"), *verdict.modeID);
    object.insert(QStringLiteral("certainty"), Verdict::rawValue(verdict.certainty));
    object.insert(QStringLiteral("what"), verdict.what);
    object.insert(QStringLiteral("source"), Verdict::rawValue(verdict.source));
    return object;
}

// None when a member is missing, of the wrong type or not one of the stored names; a null or
// missing "modeID" is a verdict without mode.
std::optional<Verdict> verdictFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue modeID = object.value(QStringLiteral("modeID"));
    const QJsonValue certainty = object.value(QStringLiteral("certainty"));
    const QJsonValue what = object.value(QStringLiteral("what"));
    const QJsonValue source = object.value(QStringLiteral("source"));
    // A "modeID" of another type, such as a number, rejects the entry rather than passing for a
    // verdict without mode, which would state that the subject belongs nowhere.
    if (!(modeID.isString() || modeID.isNull() || modeID.isUndefined()) || !what.isString()
        || !certainty.isString() || !source.isString())
        return std::nullopt;
    const auto certaintyCase = Verdict::fromRawValue<Verdict::Certainty>(certainty.toString());
    const auto sourceCase = Verdict::fromRawValue<Verdict::Source>(source.toString());
    if (!certaintyCase || !sourceCase)
        return std::nullopt;
    return Verdict{modeID.isString() ? std::optional(modeID.toString()) : std::nullopt,
                   *certaintyCase, what.toString(), *sourceCase};
}

// The model's texts as a verdict: a mode only when it is one of `modeIDs`, any certainty but the
// two confident names read as unsure, and the words on what is on screen trimmed.
Verdict verdictFromAnswer(const QString& mode, const QString& certainty, const QString& what,
                          const QStringList& modeIDs)
{
    Verdict verdict;
    // The "none" that schema offers isn't among the mode ids, so it leaves the verdict without a
    // mode, as does an id the model made up.
    if (modeIDs.contains(mode))
        verdict.modeID = mode;
    if (certainty == QLatin1String("certain"))
        verdict.certainty = Verdict::Certainty::certain;
    else if (certainty == QLatin1String("likely"))
        verdict.certainty = Verdict::Certainty::likely;
    else
        verdict.certainty = Verdict::Certainty::unsure;
    verdict.what = what.trimmed();
    verdict.source = Verdict::Source::model;
    return verdict;
}

// The instructions list at most this many app names and sites per mode.
constexpr qsizetype namesPerMode = 8;

} // namespace

Classifier::Subject Classifier::Subject::app(const QString& bundleID, const QString& name,
                                             const std::optional<QString>& title)
{
    return {Kind::app, bundleID, name, title, QString()};
}

Classifier::Subject Classifier::Subject::site(const QString& host, const QString& title)
{
    // A site's title is always present, if perhaps empty, while an app's can be missing; prompt
    // writes its lines accordingly.
    return {Kind::site, QString(), QString(), title, host};
}

Classifier::Classifier(ModeEngine& engine, std::function<QString(const QString&)> appName,
                       LanguageModel* model, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_appName(std::move(appName)),
      m_model(model),
      m_path(ApplicationSupport::filePath(QStringLiteral("Verdicts.json")))
{
    // The stored verdicts come before the first look at the model. That look is needed here
    // because availabilityChanged reports only later changes.
    loadCache();
    checkModel();
    if (m_model)
        connect(m_model, &LanguageModel::availabilityChanged, this, &Classifier::checkModel);
}

// The queue's destruction runs the writes still queued.
Classifier::~Classifier() = default;

void Classifier::setFront(const std::optional<Judgement>& front)
{
    // An equal judgement causes no signal, so repeated reports of the same subject don't make
    // observers redraw.
    if (front == m_front)
        return;
    m_front = front;
    Q_EMIT frontChanged();
}

void Classifier::judge(const Subject& subject, Done done)
{
    // Rules come first, so a verdict in the cache, even the user's own, counts only while no mode
    // lists the subject. `done` may run before judge returns; m_front is brought up to date before
    // it does.
    std::optional<Verdict> verdict = ruleVerdict(subject);
    if (!verdict)
        verdict = cachedVerdict(subject);
    if (verdict) {
        setFront(Judgement{subject, verdict});
        if (done)
            done(verdict);
        return;
    }

    // Apps at home in every mode are never worth a question.
    if (!m_isModelAvailable
        || (subject.kind == Subject::Kind::app && Mode::sharedApps().contains(subject.bundleID))) {
        setFront(std::nullopt);
        if (done)
            done(std::nullopt);
        return;
    }

    // A judgement without verdict shows that the question is under way. It must be set before
    // asking, because an answer given at once looks for its subject in m_front.
    setFront(Judgement{subject, std::nullopt});
    // `this` can be captured plainly: finishModelVerdict checks that the classifier still lives
    // before each waiting callback.
    modelVerdict(subject, [this, subject, done = std::move(done)](std::optional<Verdict> answer) {
        // Another subject may have come to the front meanwhile: its judgement stays.
        if (m_front && m_front->subject.key() == subject.key())
            setFront(answer ? std::optional(Judgement{subject, answer}) : std::nullopt);
        // The caller gets its answer also when its subject is no longer in front.
        if (done)
            done(answer);
    });
}

std::optional<QString> Classifier::modeIDForSite(const QString& host) const
{
    // Answers from what is already known: it asks no model, leaves m_front alone and, being const,
    // erases nothing from the cache.
    std::optional<Verdict> verdict = ruleVerdict(Subject::site(host));
    if (!verdict) {
        const auto it = m_cache.constFind(host);
        if (it != m_cache.constEnd())
            verdict = *it;
    }
    // An unsure verdict gives the same result as no verdict. A confident one without mode also
    // gives nothing, so callers can't tell "belongs to no mode" from "not known".
    if (!verdict || verdict->certainty == Verdict::Certainty::unsure)
        return std::nullopt;
    return verdict->modeID;
}

void Classifier::correct(const Subject& subject, std::optional<QString> modeID)
{
    const QString key = subject.key();
    const auto earlier = m_cache.constFind(key);
    // Words from an earlier verdict, such as the model's "API docs", outlive the correction;
    // otherwise the app's name or the host stands in. They are copied here, before the insert
    // below can invalidate `earlier`.
    const QString what = earlier != m_cache.constEnd()
        ? earlier->what
        : (subject.kind == Subject::Kind::app ? subject.name : subject.host);
    // An empty `modeID` is a full answer too: the user says the subject belongs to no mode, and
    // that is kept as certain.
    const Verdict verdict{std::move(modeID), Verdict::Certainty::certain, what,
                          Verdict::Source::you};
    m_cache.insert(key, verdict);
    saveCache();

    if (m_front && m_front->subject.key() == key) {
        // In place: the subject shown stays as it is, and observers are always told.
        m_front->verdict = verdict;
        Q_EMIT frontChanged();
    }
}

std::optional<Classifier::Verdict> Classifier::ruleVerdict(const Subject& subject) const
{
    // The current mode is asked first because several modes may list the same app or site. A host
    // listed by both the current mode and another thus counts as current, and switching modes can
    // change the verdict. Among the others, the first in the engine's order wins for a site.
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
    // No list names the subject: that isn't a verdict of "no mode", so judge goes on to the cache.
    if (!modeID)
        return std::nullopt;
    return Verdict{modeID, Verdict::Certainty::certain, what, Verdict::Source::rule};
}

std::optional<Classifier::Verdict> Classifier::cachedVerdict(const Subject& subject)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<Verdict> result;
    const auto it = m_cache.find(subject.key());
    if (it != m_cache.end()) {
        // A verdict without mode stays good whatever modes exist. One whose mode isn't known is
        // withheld, and is erased only when the saved modes could be read.
        if (!it->modeID || m_engine.modeWithID(*it->modeID))
            result = *it;
        else if (!namesUnknownMode(*it))
            m_cache.erase(it); // its mode is gone; the file loses it at the next save
    }
    // The time covers the lookup and any erasing, for hits and misses alike.
    record(timer.nsecsElapsed(), m_cacheTimes, QStringLiteral("cache"));
    return result;
}

void Classifier::modelVerdict(const Subject& subject, Done done)
{
    const QString key = subject.key();
    const auto running = m_inFlight.find(key);
    if (running != m_inFlight.end()) {
        // Joins the question already running. Three calls for one key while the model works make
        // one prompt, and each of the three callbacks gets its answer.
        running->append(std::move(done));
        return;
    }
    // In the table before asking, so that an answer given at once finds its callers.
    m_inFlight.insert(key, {std::move(done)});
    const QPointer<Classifier> self(this);
    // The answer can come after the classifier is gone, hence the guarded pointer.
    askModel(subject, [self, key](std::optional<Verdict> answer) {
        if (self)
            self->finishModelVerdict(key, answer);
    });
}

void Classifier::finishModelVerdict(const QString& key, const std::optional<Verdict>& answer)
{
    // Taken out before a callback runs, so one that judges the same subject again starts a new
    // question instead of joining a list already being served.
    const QList<Done> waiting = m_inFlight.take(key);
    std::optional<Verdict> result = answer;
    const auto mine = m_cache.constFind(key);
    if (mine != m_cache.constEnd() && mine->source == Verdict::Source::you) {
        // The user corrected the subject while the model worked.
        result = *mine;
    } else if (answer && answer->certainty != Verdict::Certainty::unsure
               && (mine == m_cache.constEnd() || !namesUnknownMode(*mine))) {
        // Only confident answers are stored. An unsure one still reaches the callers but is asked
        // anew next time, as is a failed question. An entry whose mode can't be looked up in this
        // run isn't overwritten.
        m_cache.insert(key, *answer);
        saveCache();
    }

    const QPointer<Classifier> self(this);
    for (const Done& done : waiting) {
        // A callback may destroy the classifier. The list is a local copy, so the loop itself
        // survives that, but the remaining callbacks must not run, since judge's use `this`.
        if (!self)
            return;
        done(result);
    }
}

void Classifier::checkModel()
{
    const bool available = m_model && m_model->isAvailable();
    const QString problem = m_model ? m_model->problem() : QString();
    // A changed problem text alone also sends the signal, so a reason on display stays current
    // while the model remains unavailable.
    if (available != m_isModelAvailable || problem != m_modelProblem) {
        m_isModelAvailable = available;
        m_modelProblem = problem;
        Q_EMIT isModelAvailableChanged();
    }
    // Once, with the instructions of this moment; every question has a conversation of its own.
    if (available && !m_warmed) {
        // Stays set when the model goes away and comes back, so prewarm runs at most once per
        // classifier.
        m_warmed = true;
        m_model->prewarm(instructions());
    }
}

void Classifier::askModel(const Subject& subject, Done done)
{
    // The modes of this moment serve for the choices and for reading the answer.
    QStringList modeIDs;
    // Captured with the callback below: should the modes change while the model works, its answer
    // is still checked against the choices it was offered.
    for (const Mode& mode : m_engine.modes())
        modeIDs.append(mode.id);
    QElapsedTimer timer;
    timer.start();
    const QPointer<Classifier> self(this);
    m_model->respond(
        instructions(), prompt(subject), schema(modeIDs), LanguageModel::Options{true},
        [self, key = subject.key(), modeIDs, timer,
         done = std::move(done)](const std::optional<QJsonObject>& content, const QString& error) {
            if (!self)
                return;
            // Each failure ends here, so `done` is called once whichever way the answer falls out.
            // Callers see only that there is no verdict; the reason goes to the log.
            const auto fail = [&](const QString& reason) {
                qCCritical(lcClassifier).noquote()
                    << QStringLiteral("Model couldn't judge %1: %2").arg(Log::priv(key), reason);
                done(std::nullopt);
            };
            if (!content) {
                fail(error);
                return;
            }
            // Measured only when content came, so failed questions don't distort the percentile.
            const qint64 elapsed = timer.nsecsElapsed();
            record(elapsed, self->m_modelTimes, QStringLiteral("model"));
            // Adding half a million before dividing rounds to the nearest millisecond: 1,499,999
            // ns logs as 1 and 1,500,000 ns as 2.
            qCInfo(lcClassifier).noquote() << QStringLiteral("model %1ms for %2")
                                                  .arg((elapsed + 500'000) / 1'000'000)
                                                  .arg(Log::priv(key));

            // Filled in the order mode, certainty, what, which the indices passed to
            // verdictFromAnswer rely on. The names must match those in schema.
            QStringList texts;
            for (const QString& name :
                 {QStringLiteral("mode"), QStringLiteral("certainty"), QStringLiteral("what")}) {
                const QJsonValue value = content->value(name);
                if (!value.isString()) {
                    fail(QStringLiteral("the answer has no text \"%1\"").arg(name));
                    return;
                }
                texts.append(value.toString());
            }
            done(verdictFromAnswer(texts[0], texts[1], texts[2], modeIDs));
        });
}

QString Classifier::instructions() const
{
    QStringList lines;
    for (const Mode& mode : m_engine.modes()) {
        // Installed apps by their names: an app that isn't installed is named by its id, and
        // a name with a "." reads like one.
        QStringList apps;
        for (const QString& bundleID : mode.apps) {
            // The limit counts names kept, not ids looked at. Of 12 apps with 3 not installed, the
            // first 8 of the 9 installed are listed. Without `m_appName` each name equals its id,
            // so no apps are listed.
            if (apps.size() == namesPerMode)
                break;
            const QString name = m_appName ? m_appName(bundleID) : bundleID;
            if (name != bundleID && !name.contains(QLatin1Char('.')))
                apps.append(name);
        }
        lines.append(QStringLiteral("- ") + mode.id + QStringLiteral(" (") + mode.name
                     + QStringLiteral("): Apps: ") + apps.join(QStringLiteral(", "))
                     + QStringLiteral(". Sites: ")
                     + mode.sites.mid(0, namesPerMode).join(QStringLiteral(", ")));
    }
    return QStringLiteral("You sort what's on a computer screen into the user's modes. Judge the "
                          "window title or page, not just the app.\nModes:\n")
        + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\nMusic, video, games and shopping are none unless a mode lists them.");
}

QString Classifier::prompt(const Subject& subject)
{
    if (subject.kind == Subject::Kind::app) {
        QString text = QStringLiteral("App: ") + subject.name;
        // An app without a title gets no "Window" line at all, whereas a site's "Title" line is
        // written even when empty.
        if (subject.title)
            text += QStringLiteral("\nWindow: ") + firstCharacters(*subject.title, titleLength);
        return text;
    }
    return QStringLiteral("Site: ") + subject.host + QStringLiteral("\nTitle: ")
        + firstCharacters(subject.title.value_or(QString()), titleLength);
}

LanguageModel::Schema Classifier::schema(const QStringList& modeIDs)
{
    using Property = LanguageModel::Property;
    // The certainty names must stay in step with verdictFromAnswer, which reads any other text as
    // unsure. "none" gives the model a way to decline all modes, as its choice is otherwise
    // limited to their ids.
    return LanguageModel::Schema{
        QStringLiteral("Verdict"),
        QString(),
        {Property::text(QStringLiteral("what"),
                        QStringLiteral("The kind of thing on screen in 2 to 4 words, not the title "
                                       "itself. Examples: API docs, Video feed, Music player, "
                                       "Online shopping, Essay draft")),
         Property::choice(QStringLiteral("mode"),
                          QStringLiteral("The id of the mode it belongs to, or none"),
                          QStringLiteral("ModeID"), modeIDs + QStringList{QStringLiteral("none")}),
         Property::choice(
             QStringLiteral("certainty"),
             QStringLiteral("certain: clearly belongs. likely: probably. unsure: "
                            "could be several modes, or the title doesn't say"),
             QStringLiteral("Certainty"),
             {QStringLiteral("certain"), QStringLiteral("likely"), QStringLiteral("unsure")})}};
}

void Classifier::loadCache()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return; // nothing judged yet
    QByteArray data;
    // Also stands for failures of the file itself: opening or reading trouble is recorded as a
    // parse error, so both kinds take the one path below.
    QJsonParseError error{};
    if (file.open(QIODevice::ReadOnly)) {
        data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            error.error = QJsonParseError::IllegalValue;
    } else {
        error.error = QJsonParseError::IllegalValue;
    }
    QJsonDocument document;
    if (error.error == QJsonParseError::NoError)
        document = QJsonDocument::fromJson(data, &error);
    // Valid JSON that isn't an object, such as an array, is set aside as well, since no entries
    // can be read from it.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Kept beside a new file rather than overwritten as if empty.
        file.close();
        const QString aside = ApplicationSupport::asideName(m_path);
        if (QFile::rename(m_path, aside)) {
            qCWarning(lcClassifier) << "The verdict file could not be read; it was set aside as"
                                    << Log::priv(aside);
        } else {
            // Makes saveCache do nothing for the rest of the run, so the file that couldn't be
            // moved isn't replaced.
            m_fileUnreadable = true;
            qCWarning(lcClassifier) << "The verdict file could not be read nor set aside; new"
                                       " verdicts are kept only until Pelorin quits";
        }
        return;
    }

    qsizetype skipped = 0;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One bad entry doesn't cost the others. It never enters m_cache, so the next save leaves
        // it out of the file.
        if (const std::optional<Verdict> verdict = verdictFromJson(it.value()))
            m_cache.insert(it.key(), *verdict);
        else
            ++skipped;
    }
    if (skipped > 0)
        qCWarning(lcClassifier) << "Skipped" << skipped << "unreadable entries of the verdict file";
}

void Classifier::saveCache()
{
    if (m_path.isEmpty() || m_fileUnreadable)
        return;
    // The whole cache is turned into bytes here, on the caller's thread. The queued write gets
    // only copies of the path and bytes, so it never touches m_cache or the classifier.
    QJsonObject object;
    for (auto it = m_cache.constBegin(); it != m_cache.constEnd(); ++it)
        object.insert(it.key(), toJson(*it));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Made at the first save; a run that stores nothing has no queue.
    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.classifier"));
    m_queue->post([path = m_path, bytes] {
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or
        // short write leaves the earlier verdicts intact.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcClassifier)
                << "Could not write the verdict file:" << Log::priv(file.errorString());
    });
}

// Protects stored verdicts in such a run: cachedVerdict passes over the entry without erasing it,
// and finishModelVerdict doesn't put a model answer in its place.
bool Classifier::namesUnknownMode(const Verdict& verdict) const
{
    // While the saved modes can't be read, a mode the verdict names may well exist: it is only
    // not known in this run.
    return m_engine.modesUnreadable() && verdict.modeID && !m_engine.modeWithID(*verdict.modeID);
}

void Classifier::record(qint64 nanoseconds, Timings& times, const QString& label)
{
    // Dropping the first keeps the latest `timingWindow` durations, while `count` goes on counting
    // all of them and so sets the rhythm of the log lines.
    if (times.recent.size() == timingWindow)
        times.recent.removeFirst();
    times.recent.append(nanoseconds);
    ++times.count;
    // Every 20th while the window fills, then once a window: a flood of reports costs a sort of
    // at most `timingWindow` durations now and then, and few log lines.
    const qint64 every = times.count < timingWindow ? 20 : timingWindow;
    if (times.count % every != 0)
        return;
    // A copy is sorted, because `recent` must stay in order of arrival for removeFirst to drop the
    // oldest.
    QList<qint64> sorted = times.recent;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype count = sorted.size();
    // With 20 durations the index is 19 * 95 / 100 = 18, the second largest; with 100 it is 94.
    // The list holds at least the duration just added, so the index is in range.
    const qint64 p95 = sorted.at((count - 1) * 95 / 100);
    qCInfo(lcClassifier).noquote()
        << QStringLiteral("%1 p95 %2 over %3").arg(label, milliseconds(p95)).arg(count);
}

QString Classifier::Judgement::chipKey(const QString& current) const
{
    if (!verdict)
        return QStringLiteral("classifying");
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    // Joins what was judged into one text that changes when any part does. A certain "work"
    // verdict for "API docs" while "work" is current gives "work|true|true|API docs"; without a
    // mode it starts with "-" and the third part is false. Likely and unsure give the same key.
    return QStringList{verdict->modeID.value_or(QStringLiteral("-")),
                       flag(verdict->certainty == Verdict::Certainty::certain),
                       flag(verdict->modeID && *verdict->modeID == current), verdict->what}
        .join(QLatin1Char('|'));
}
