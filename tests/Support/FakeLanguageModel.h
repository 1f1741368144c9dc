#pragma once

#include "Pelorin/Platform/LanguageModel.h"

#include <QList>

// A model that keeps every question until the test answers it.
class FakeLanguageModel final : public LanguageModel {
public:
    struct Question {
        QString prompt;
        QStringList modeIDs;
        Reply reply;
    };

    bool isAvailable() const override { return available; }
    void ask(const QString& prompt, const QStringList& modeIDs, Reply reply) override;

    // Replies to the open question at `index` (oldest first) and closes it.
    void answer(qsizetype index, const std::optional<Answer>& answer,
                const QString& error = QString());

    bool available = true;
    QList<Question> open; // asked, not yet answered
    int asked = 0;        // questions ever asked
};
