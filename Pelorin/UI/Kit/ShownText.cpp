/*
 * Walks an index in from either end, then copies once; a `length` below zero gives an empty text.
 */
#include "Pelorin/UI/Kit/ShownText.h"

QString ShownText::trimmedStart(const QString& text, qsizetype length)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    return text.mid(begin, std::min(end - begin, std::max<qsizetype>(length, 0)));
}
