#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The catalogue of widget kinds, stored by name (the case name).
class DockWidget {
public:
    enum Case {
        timer, clock, calendar, nowPlaying, clipboard, note, github, wordCount, revenue, system,
        countdown, weather, toggles, shortcuts, reminders, batteries, shelf, onAir, today,
        intention, aiUsage, deploys, linear, sentry, garden, photo, sky, decide, daily, ticker
    };

    // The groups of the widget gallery, stored by their shown name ("Time & Calendar").
    enum class Category { focus, time, everyday, fun, media, building, business, system };

    struct Palette {
        QColor top;
        QColor bottom;
        QColor ink;
        bool operator==(const Palette&) const = default;
    };

    constexpr DockWidget(Case value = timer) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    QString rawValue() const;
    static std::optional<DockWidget> fromRawValue(const QString& name);
    // The thirty kinds in catalogue order.
    static const QList<DockWidget>& allCases();

    QString title() const;
    QString shortTitle() const;
    QString symbol() const;
    QString detail() const;
    Category category() const;
    Palette palette() const;
    QColor accent() const;

    static QString rawValue(Category category);
    static std::optional<Category> categoryFromRawValue(const QString& name);
    static const QList<Category>& allCategories();
    // The kinds of a category, in catalogue order.
    static QList<DockWidget> kinds(Category category);

    friend constexpr bool operator==(DockWidget, DockWidget) = default;

private:
    Case m_case;
};

size_t qHash(DockWidget kind, size_t seed = 0) noexcept;
