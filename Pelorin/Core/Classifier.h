#pragma once

#include "Pelorin/Models/Mode.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ModeEngine;

// Decides which mode the thing at the front of the screen belongs to: by the modes' app and site
// lists first, then by earlier verdicts (the user's corrections). Holds the judgement of the
// frontmost subject in `front`. Main thread only.
class Classifier final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Judgement> front READ front WRITE setFront NOTIFY frontChanged)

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
    };

    struct Judgement {
        Subject subject;
        std::optional<Verdict> verdict; // none: being classified
        bool operator==(const Judgement&) const = default;
    };

    // `appName` names an app by its bundle ID.
    Classifier(ModeEngine& engine, std::function<QString(const QString&)> appName,
               QObject* parent = nullptr);
    ~Classifier() override;

    const std::optional<Judgement>& front() const { return m_front; }
    // Observers are told only of a different judgement.
    void setFront(const std::optional<Judgement>& front);

    // Gives `done` the subject's verdict, or none when nothing knows it, and shows the result in
    // `front`. Answers before it returns.
    void judge(const Subject& subject, std::function<void(std::optional<Verdict>)> done);
    // The mode a rule or an earlier verdict gives `host`; none when neither does, when the
    // verdict is unsure, or when it fits no mode.
    std::optional<QString> modeIDForSite(const QString& host) const;
    // Records the user's verdict for the subject (none: fits no mode) and shows it in `front`
    // when `front` shows this subject.
    void correct(const Subject& subject, std::optional<QString> modeID);

Q_SIGNALS:
    void frontChanged();

private:
    std::optional<Verdict> ruleVerdict(const Subject& subject) const;
    std::optional<Verdict> cachedVerdict(const Subject& subject);

    ModeEngine& m_engine;
    std::function<QString(const QString&)> m_appName;
    std::optional<Judgement> m_front;
    // Subject key to an earlier verdict.
    QHash<QString, Verdict> m_cache;
};
