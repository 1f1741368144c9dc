#pragma once

#include <QString>

// What a view shows of a text that may be very long (a copied text, a note): its start, cut
// before anything lays it out, without copying the whole text on the way.
class ShownText {
public:
    // `text` without white space and line breaks at either end, cut to its first `length`
    // characters.
    static QString trimmedStart(const QString& text, qsizetype length);
};
