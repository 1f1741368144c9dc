#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

// The stored names of an enumeration's cases, in declaration order: the one table behind an
// enumeration's rawValue / fromRawValue / allCases. Names match exactly (case-sensitive).
template <typename E>
class StoredNames {
public:
    StoredNames(std::initializer_list<std::pair<E, const char*>> rows)
    {
        for (const auto& [value, name] : rows) {
            m_cases.append(value);
            m_names.append(QString::fromUtf8(name));
        }
    }

    QString name(E value) const
    {
        const qsizetype index = m_cases.indexOf(value);
        return index < 0 ? QString() : m_names.at(index);
    }

    std::optional<E> value(const QString& name) const
    {
        const qsizetype index = m_names.indexOf(name);
        return index < 0 ? std::nullopt : std::optional<E>(m_cases.at(index));
    }

    const QList<E>& cases() const { return m_cases; }

private:
    QList<E> m_cases;
    QStringList m_names;
};
