/*
 * Keeps structured and plain-text questions together in `open`, in the order asked, and replies
 * when a test answers one by its index. Each answer removes its question, so the indexes after it
 * move down by one: after answering 0, the former 1 is 0. The setters signal only real changes.
 */
#include "Support/FakeLanguageModel.h"

#include <utility>

QStringList FakeLanguageModel::Question::modeIDs() const
{
    for (const Property& property : schema.properties) {
        if (property.name == QLatin1String("mode"))
            return property.choices;
    }
    // No property has that name, so there are no choices.
    return {};
}

void FakeLanguageModel::setServer(const QString& address, const QString& modelName)
{
    servers.append(address + QLatin1Char(' ') + modelName);
}

void FakeLanguageModel::prewarm(const QString& instructions)
{
    prewarmed.append(instructions);
}

void FakeLanguageModel::respond(const QString& instructions, const QString& prompt,
                                const Schema& schema, const Options& options, Reply reply)
{
    ++asked;
    // `textReply` stays null here, so answerText() on this question would close it without any
    // reply.
    open.append({instructions, prompt, schema, options, std::move(reply), nullptr});
}

void FakeLanguageModel::respond(const QString& instructions, const QString& prompt,
                                const Options& options, TextReply reply)
{
    ++asked;
    // The reverse case: `reply` is null, and only answerText() reaches the asker.
    open.append({instructions, prompt, Schema{}, options, nullptr, std::move(reply)});
}

void FakeLanguageModel::answerText(qsizetype index, const std::optional<QString>& text,
                                   const QString& error)
{
    // The index must be within `open`. The question leaves the list before its reply runs, so one
    // asked from within the reply joins a list that no longer holds this one.
    const Question question = open.takeAt(index);
    if (question.textReply)
        question.textReply(text, error);
}

void FakeLanguageModel::answer(qsizetype index, const std::optional<Answer>& answer,
                               const QString& error)
{
    std::optional<QJsonObject> content;
    // Without an answer `content` stays empty, and the asker gets no object but only the error
    // text.
    if (answer) {
        content = QJsonObject{{QStringLiteral("what"), answer->what},
                              {QStringLiteral("mode"), answer->mode},
                              {QStringLiteral("certainty"), answer->certainty}};
    }
    answerWith(index, content, error);
}

void FakeLanguageModel::answerWith(qsizetype index, const std::optional<QJsonObject>& content,
                                   const QString& error)
{
    const Question question = open.takeAt(index);
    if (question.reply)
        question.reply(content, error);
}

void FakeLanguageModel::setProblem(const QString& text)
{
    if (text == problemText)
        return;
    problemText = text;
    Q_EMIT availabilityChanged();
}

void FakeLanguageModel::setAvailable(bool value)
{
    if (value == available)
        return;
    available = value;
    Q_EMIT availabilityChanged();
}
