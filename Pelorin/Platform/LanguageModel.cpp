#include "Pelorin/Platform/LanguageModel.h"

LanguageModel::Property LanguageModel::Property::text(const QString& name,
                                                      const QString& description)
{
    return {name, description, Kind::text, QString(), QStringList()};
}

LanguageModel::Property LanguageModel::Property::boolean(const QString& name,
                                                         const QString& description)
{
    return {name, description, Kind::boolean, QString(), QStringList()};
}

LanguageModel::Property LanguageModel::Property::choice(const QString& name,
                                                        const QString& description,
                                                        const QString& choiceName,
                                                        const QStringList& choices)
{
    return {name, description, Kind::choice, choiceName, choices};
}
