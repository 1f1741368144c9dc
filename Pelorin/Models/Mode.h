#pragma once

#include "Pelorin/Models/Tint.h"
#include "Pelorin/Models/WidgetItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One activity of the user, with its apps, sites, widgets, colour, symbol, entry delay and daily
// budget. A plain value, identified by `id`.
struct Mode {
    QString id;
    QString name;
    QString symbol;   // a system symbol name ("pencil")
    Tint tint;
    QStringList apps;  // app ids, in dock order
    QStringList sites; // host names
    double entryDelay = 0;  // seconds
    QList<WidgetItem> widgets;
    double dailyBudget = 0; // seconds per day; 0: no budget

    bool operator==(const Mode&) const = default;

    // Whether `host` equals one of `sites` or ends with "." followed by one (exact, no folding;
    // international names compare in their "xn--" form).
    static bool site(const QString& host, const QStringList& sites);
    // What `text` names as a site: trimmed, lower case, the host alone when it is an address
    // (scheme, path, query, fragment and port dropped), without trailing dots and without one
    // leading "www."; nothing when no host is left or it holds a blank.
    static std::optional<QString> siteHost(const QString& text);

    // The 24 symbols a mode can take, in the order the symbol grid shows them.
    static const QStringList& symbols();

    // The seven built-in templates: writing, building, social, meeting, design, study, founder.
    // Their apps are the macOS bundle identifiers, each followed by its Linux desktop-file ids
    // (LinuxAppIds).
    static const QList<Mode>& templates();
    // The built-in template with that id; nothing for any other id.
    static std::optional<Mode> templateWithID(const QString& id);
    // The first three templates, seeded as the default modes.
    static const QList<Mode>& starterTemplates();
    // Apps at home in every mode: the bundle identifiers and their Linux desktop-file ids.
    static const QSet<QString>& sharedApps();

    static const Mode& writing();
    static const Mode& building();
    static const Mode& social();
    static const Mode& meeting();
    static const Mode& design();
    static const Mode& study();
    static const Mode& founder();
};

size_t qHash(const Mode& mode, size_t seed = 0) noexcept;
