/*
 * Reports no model; a question's callback, if set, runs before ask() returns.
 */
#include "Pelorin/Platform/Linux/UnavailableLanguageModel.h"

bool UnavailableLanguageModel::isAvailable() const
{
    return false;
}

void UnavailableLanguageModel::ask(const QString&, const QStringList&, Reply reply)
{
    if (reply)
        reply(std::nullopt, QStringLiteral("No language model is available"));
}
