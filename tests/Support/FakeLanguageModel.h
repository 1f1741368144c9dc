#pragma once

#include "Pelorin/Platform/LanguageModel.h"

#include <QList>

// A model that keeps every question until the test answers it.
class FakeLanguageModel final : public LanguageModel {
public:
    // The three texts of a verdict's answer, as the model gave them.
    struct Answer {
        QString mode;
        QString certainty;
        QString what;
        bool operator==(const Answer&) const = default;
    };
    struct Question {
        QString instructions;
        QString prompt;
        Schema schema;
        Options options;
        Reply reply;
        TextReply textReply; // set for a question asked for plain text, in place of `reply`
        // The choices of the schema's "mode" property.
        QStringList modeIDs() const;
    };

    bool isAvailable() const override { return available; }
    QString problem() const override { return problemText; }
    void setServer(const QString& address, const QString& modelName) override;
    void prewarm(const QString& instructions) override;
    void respond(const QString& instructions, const QString& prompt, const Schema& schema,
                 const Options& options, Reply reply) override;
    void respond(const QString& instructions, const QString& prompt, const Options& options,
                 TextReply reply) override;

    // Replies to the open question at `index` (oldest first) and closes it: with the answer's
    // texts as "mode", "certainty" and "what", or with `error` when there is none.
    void answer(qsizetype index, const std::optional<Answer>& answer,
                const QString& error = QString());
    // The same with any content.
    void answerWith(qsizetype index, const std::optional<QJsonObject>& content,
                    const QString& error = QString());
    // Replies to the open plain-text question at `index` with `text`, or with `error` when there
    // is none, and closes it.
    void answerText(qsizetype index, const std::optional<QString>& text,
                    const QString& error = QString());
    // Changes `available` and tells the listeners.
    void setAvailable(bool value);
    // Changes `problemText` and tells the listeners.
    void setProblem(const QString& text);

    bool available = true;
    QString problemText;
    QList<Question> open;  // asked, not yet answered
    int asked = 0;         // questions ever asked
    QStringList prewarmed; // the instructions of each warm-up
    QStringList servers;   // "address model" of each setServer
};
