/*
 * Shortens copied texts for display and sorts a preview into link, colour or plain text. The
 * functions are static and keep no state between calls. clip() expects text already made by
 * preview(); it tests for a link first, then lets color() try, and falls back to text.
 */
#include "Pelorin/UI/Widgets/Core/ClipboardFace.h"

#include "Pelorin/UI/Kit/ShownText.h"

#include <QRegularExpression>
#include <QUrl>

QString ClipboardFace::preview(const QString& entry)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The cut comes before the collapse, so blanks inside the entry use up part of the 240
    // characters and the result can be shorter.
    QString shown = rowText(entry);
    shown.replace(blanks, QStringLiteral(" "));
    return shown;
}

QString ClipboardFace::rowText(const QString& entry)
{
    return ShownText::trimmedStart(entry, shownLength);
}

QString ClipboardFace::label(const QString& entry)
{
    return entry.left(shownLength);
}

QVariantMap ClipboardFace::clip(const QString& preview)
{
    // A link: an http or https address (the scheme as written) with a host.
    const QUrl url(preview, QUrl::StrictMode);
    if (preview.startsWith(QLatin1String("http")) && url.isValid() && !url.scheme().isEmpty()
        && !url.host().isEmpty()) {
        QString host = url.host(QUrl::FullyDecoded);
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        const QString path = url.path(QUrl::FullyEncoded);
        // A path that is empty or only the root has nothing to tell, so the word "Link" stands in.
        // The query and fragment are not part of the path and are not shown.
        return {{QStringLiteral("kind"), QStringLiteral("link")},
                {QStringLiteral("host"), host},
                {QStringLiteral("path"),
                 path.isEmpty() || path == QLatin1String("/") ? QStringLiteral("Link") : path}};
    }
    if (const std::optional<QColor> swatch = color(preview)) {
        return {{QStringLiteral("kind"), QStringLiteral("color")},
                {QStringLiteral("color"), *swatch},
                {QStringLiteral("code"), preview.toUpper()}};
    }
    return {{QStringLiteral("kind"), QStringLiteral("text")}};
}

std::optional<QColor> ClipboardFace::color(const QString& text)
{
    // Only spaces and tabs are trimmed.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    QString code = text.mid(begin, end - begin);
    if (code.startsWith(u'#'))
        code.remove(0, 1);
    // The short form doubles each digit: "f80" becomes "ff8800".
    if (code.size() == 3) {
        QString doubled;
        for (const QChar c : code)
            doubled += QString(2, c);
        code = doubled;
    }
    // The length is checked before the sign is taken off, so a sign uses one of the six places:
    // "+12345" is read as 0x012345. A signed short code fails, since "+12" doubles to "++1122" and
    // the second sign is no digit.
    if (code.size() != 6)
        return std::nullopt;

    // Read as an unsigned number: a leading "+" is a sign, a leading "-" only for zero.
    bool negative = false;
    QStringView digits(code);
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    quint32 value = 0;
    for (const QChar c : digits) {
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                          : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        // At most six digits get here, so the value stays within 24 bits and cannot overflow.
        value = value * 16 + quint32(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    // The highest byte is red: ff8800 gives 255, 136 and 0.
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QString ClipboardFace::eyebrow(int count)
{
    return count > 0 ? QStringLiteral("Clipboard · %1").arg(count) : QStringLiteral("Clipboard");
}
