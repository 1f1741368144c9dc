#include "Support/FakeLanguageModel.h"

#include <utility>

void FakeLanguageModel::ask(const QString& prompt, const QStringList& modeIDs, Reply reply)
{
    ++asked;
    open.append({prompt, modeIDs, std::move(reply)});
}

void FakeLanguageModel::answer(qsizetype index, const std::optional<Answer>& answer,
                               const QString& error)
{
    const Question question = open.takeAt(index);
    if (question.reply)
        question.reply(answer, error);
}
