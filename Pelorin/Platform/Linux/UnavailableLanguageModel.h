#pragma once

#include "Pelorin/Platform/LanguageModel.h"

// No on-device model on this machine: unavailable, and a question is refused at once.
class UnavailableLanguageModel final : public LanguageModel {
public:
    bool isAvailable() const override;
    void ask(const QString& prompt, const QStringList& modeIDs, Reply reply) override;
};
