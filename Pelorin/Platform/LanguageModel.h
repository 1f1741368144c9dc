#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The on-device language model that sorts a subject into one of the user's modes. Each question
// runs on its own, with no history from earlier ones; its answer comes back on the main thread
// without blocking it.
class LanguageModel {
public:
    // The texts the model chose, as it gave them: a mode id or "none", "certain", "likely" or
    // "unsure", and a few words on what is on screen. The caller checks them.
    struct Answer {
        QString mode;
        QString certainty;
        QString what;
        bool operator==(const Answer&) const = default;
    };
    // Called once with the answer, or with none and a readable description of the failure.
    using Reply = std::function<void(const std::optional<Answer>& answer, const QString& error)>;

    virtual ~LanguageModel() = default;

    // Whether the model can be used now.
    virtual bool isAvailable() const = 0;
    // Asks which of `modeIDs` (or "none") `prompt` belongs to. `reply` may be called before this
    // returns or later; the caller must cope with both.
    virtual void ask(const QString& prompt, const QStringList& modeIDs, Reply reply) = 0;
};
