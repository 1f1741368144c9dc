#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Models/StoredNames.h"
#include "Pelorin/Platform/LanguageModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class ModeEngine;
class SerialQueue;

// Decides which mode the thing at the front of the screen belongs to: by the modes' app and site
// lists first, then by earlier verdicts (the model's confident answers and the user's
// corrections, kept in Verdicts.json), then by asking the language model. Holds the judgement of
// the frontmost subject in `front`. Main thread only.
class Classifier final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Judgement> front READ front WRITE setFront NOTIFY frontChanged)
    Q_PROPERTY(bool isModelAvailable READ isModelAvailable NOTIFY isModelAvailableChanged)

public:
    // What is judged: an app (its id, name and window title) or a site (its host and page title).
    struct Subject {
        enum class Kind { app, site };
        Kind kind = Kind::app;
        QString bundleID;
        QString name;
        std::optional<QString> title; // a site's title may be empty, never none
        QString host;

        // The bundle ID of an app, the host of a site: the subject's identity for verdicts.
        QString key() const { return kind == Kind::app ? bundleID : host; }

        static Subject app(const QString& bundleID, const QString& name,
                           const std::optional<QString>& title = std::nullopt);
        static Subject site(const QString& host, const QString& title = QString());

        bool operator==(const Subject&) const = default;
    };

    struct Verdict {
        enum class Certainty { certain, likely, unsure };
        enum class Source { rule, model, you };

        std::optional<QString> modeID; // none: fits no mode
        Certainty certainty = Certainty::unsure;
        QString what; // what is on screen, in a few words
        Source source = Source::rule;

        bool operator==(const Verdict&) const = default;

        // The stored names of the cases (case-sensitive).
        template <typename E>
        static QString rawValue(E value)
        {
            return names<E>().name(value);
        }
        template <typename E>
        static std::optional<E> fromRawValue(const QString& name)
        {
            return names<E>().value(name);
        }

    private:
        template <typename E>
        static const StoredNames<E>& names()
        {
            if constexpr (std::is_same_v<E, Certainty>) {
                static const StoredNames<E> table{
                    {E::certain, "certain"}, {E::likely, "likely"}, {E::unsure, "unsure"}};
                return table;
            } else {
                static_assert(std::is_same_v<E, Source>, "not an enumeration of Verdict");
                static const StoredNames<E> table{
                    {E::rule, "rule"}, {E::model, "model"}, {E::you, "you"}};
                return table;
            }
        }
    };

    struct Judgement {
        Subject subject;
        std::optional<Verdict> verdict; // none: being classified
        bool operator==(const Judgement&) const = default;

        // The identity of the dock's verdict chip while `current` is the current mode's id:
        // "classifying", or the verdict's mode ("-" for none), whether it is certain, whether
        // its mode is the current one and what it says, joined by "|". A new key replaces the
        // chip.
        QString chipKey(const QString& current) const;
    };

    using Done = std::function<void(std::optional<Verdict>)>;

    // `appName` names an app by its bundle ID. `model` (none: no model) must outlive the
    // classifier. Reads Verdicts.json.
    Classifier(ModeEngine& engine, std::function<QString(const QString&)> appName,
               LanguageModel* model = nullptr, QObject* parent = nullptr);
    ~Classifier() override; // finishes the last write of the verdict file

    const std::optional<Judgement>& front() const { return m_front; }
    // Observers are told only of a different judgement.
    void setFront(const std::optional<Judgement>& front);

    // Whether the model can be used: it follows the model, which may find its server only after
    // the classifier was made, or lose it when the setting changes.
    bool isModelAvailable() const { return m_isModelAvailable; }
    // Why the model can't be used, when the user should know (the model's own `problem()`);
    // changes come with `isModelAvailableChanged`.
    QString modelProblem() const { return m_modelProblem; }

    // Gives `done` the subject's verdict, or none when nothing knows it, and keeps `front` in
    // step. A rule or an earlier verdict is given before this returns; the model's answer later,
    // shown in `front` only while `front` still shows this subject.
    void judge(const Subject& subject, Done done);
    // The mode a rule or an earlier verdict gives `host`; none when neither does, when the
    // verdict is unsure, or when it fits no mode. Never asks the model.
    std::optional<QString> modeIDForSite(const QString& host) const;
    // Records the user's verdict for the subject (none: fits no mode), saves it and shows it in
    // `front` when `front` shows this subject.
    void correct(const Subject& subject, std::optional<QString> modeID);

    // What the model is told, for the modes of the moment: one line per mode with its names of
    // installed apps and its sites.
    QString instructions() const;
    // The question about `subject`: the app's name and window title, or the site and page title.
    static QString prompt(const Subject& subject);
    // The form of the answer: what is on screen, one of `modeIDs` or "none", and a certainty.
    static LanguageModel::Schema schema(const QStringList& modeIDs);

Q_SIGNALS:
    void frontChanged();
    void isModelAvailableChanged();

private:
    std::optional<Verdict> ruleVerdict(const Subject& subject) const;
    std::optional<Verdict> cachedVerdict(const Subject& subject);
    // One model question per subject key at a time: every caller for the key gets its answer.
    void modelVerdict(const Subject& subject, Done done);
    void finishModelVerdict(const QString& key, const std::optional<Verdict>& answer);
    void checkModel();
    void askModel(const Subject& subject, Done done);

    void loadCache();
    void saveCache();
    // Durations of one kind of answer: the latest `timingWindow` of them, and how many there were.
    struct Timings {
        QList<qint64> recent; // nanoseconds, on the monotonic clock, oldest first
        qint64 count = 0;
    };
    // The durations a 95th percentile covers: enough for a steady figure, few enough to sort.
    static constexpr qsizetype timingWindow = 1000;
    // Adds `nanoseconds` to `times` and logs the 95th percentile of the window at every 20th
    // entry while it fills, then at every `timingWindow`th.
    static void record(qint64 nanoseconds, Timings& times, const QString& label);
    // A verdict for a mode that may exist but isn't known in this run: it is kept as it is.
    bool namesUnknownMode(const Verdict& verdict) const;

    ModeEngine& m_engine;
    std::function<QString(const QString&)> m_appName;
    LanguageModel* m_model = nullptr;
    std::optional<Judgement> m_front;
    bool m_isModelAvailable = false;
    QString m_modelProblem;
    bool m_warmed = false; // the model was warmed up with the instructions
    // Subject key to an earlier verdict.
    QHash<QString, Verdict> m_cache;
    // Subject key to the callers waiting for the model's answer on it.
    QHash<QString, QList<Done>> m_inFlight;
    Timings m_cacheTimes;
    Timings m_modelTimes;

    QString m_path; // of Verdicts.json; empty when the data folder can't be had
    // The file is there but couldn't be read: it is kept as it is and never written over.
    bool m_fileUnreadable = false;
    std::unique_ptr<SerialQueue> m_queue;
};
