/*
 * Tells whether a message is a well-formed JSON object whose "type" is the string "tab". The
 * scanner walks the text once by recursive descent, with m_at as the shared position: a method
 * that succeeds leaves it just past what it read, and a syntax error makes the whole scan fail.
 * Strings are decoded only for top-level names and the value of "type"; the rest is checked for
 * form and skipped.
 */
#include "PelorinBridge/TabReport.h"

#include <cstdint>
#include <string>

namespace {

// A strict one-pass reader of JSON text that only checks its form, and decodes the strings it is
// asked for. Nesting is bounded so that no message can exhaust the stack.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : m_text(text) {}

    bool isTabReport()
    {
        skipSpace();
        if (!take('{'))
            return false;
        bool isTab = false;
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                std::string name;
                if (!string(&name))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (name == "type" && peek() == '"') {
                    std::string type;
                    if (!string(&type))
                        return false;
                    isTab = type == "tab";
                } else {
                    // A later "type" that is no string cancels an earlier match:
                    // {"type":"tab","type":1} is no tab report.
                    if (name == "type")
                        isTab = false;
                    if (!value(1))
                        return false;
                }
                skipSpace();
            } while (take(','));
            if (!take('}'))
                return false;
        }
        skipSpace();
        // Anything but white space after the closing brace makes the text invalid, even if the
        // object itself matched.
        return m_at == m_text.size() && isTab;
    }

private:
    static constexpr int maxDepth = 512;

    // The next byte as 0 to 255, or -1 at the end. The cast keeps a byte such as 0xFF from turning
    // negative and looking like the end, and it lets take() fail there for any character.
    int peek() const
    {
        return m_at < m_text.size() ? static_cast<unsigned char>(m_text[m_at]) : -1;
    }

    bool take(char c)
    {
        if (peek() != static_cast<unsigned char>(c))
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // The first byte settles the kind of value. Whatever starts none of the others goes to
    // number(), which also refuses the end of the text and stray characters.
    bool value(int depth)
    {
        switch (peek()) {
        case '{':
            return container('}', depth);
        case '[':
            return container(']', depth);
        case '"':
            return string(nullptr);
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    bool container(char close, int depth)
    {
        // The top-level object passes 1 to its values, so containers may nest 511 deep inside it;
        // the next one is refused before it can recurse.
        if (depth >= maxDepth)
            return false;
        ++m_at;
        skipSpace();
        if (take(close))
            return true;
        // After a comma another member must follow, so "[1,]" fails: value() finds "]" where an
        // element should be.
        do {
            skipSpace();
            if (close == '}') {
                if (!string(nullptr))
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
            }
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take(close);
    }

    // Looks no further than the word: in "truex" the "x" is left for the caller, which finds
    // neither a comma nor a closing bracket.
    bool word(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool digits()
    {
        const std::size_t start = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at > start;
    }

    bool number()
    {
        take('-');
        // A leading zero stands alone. In "01" the "1" stays unread and the caller fails on it.
        if (!take('0') && !digits())
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            // At most one sign is taken, so "1e+-5" fails for want of digits.
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    // Reads exactly four hex digits of either case, the highest first: "00e9" gives 14 * 16 + 9 =
    // 233.
    bool hex4(std::uint32_t& unit)
    {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = std::uint32_t(c - 'A' + 10);
            else
                return false;
            unit = unit * 16 + digit;
            ++m_at;
        }
        return true;
    }

    // Puts the top bits in the lead byte and six bits in each byte after it. U+00E9 becomes 0xC3
    // 0xA9.
    static void appendUtf8(std::string& to, std::uint32_t code)
    {
        if (code < 0x80) {
            to += char(code);
        } else if (code < 0x800) {
            to += char(0xC0 | (code >> 6));
            to += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            to += char(0xE0 | (code >> 12));
            to += char(0x80 | ((code >> 6) & 0x3F));
            to += char(0x80 | (code & 0x3F));
        } else {
            to += char(0xF0 | (code >> 18));
            to += char(0x80 | ((code >> 12) & 0x3F));
            to += char(0x80 | ((code >> 6) & 0x3F));
            to += char(0x80 | (code & 0x3F));
        }
    }

    bool escape(std::string* decoded)
    {
        const int c = peek();
        // Steps on even at the end of the text, where c is -1. The switch then returns false and
        // the scan is given up, so the position is not used again.
        ++m_at;
        char plain;
        switch (c) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            std::uint32_t code;
            if (!hex4(code))
                return false;
            // A low surrogate is valid only as the second half of a pair, which the next branch
            // reads.
            if (code >= 0xDC00 && code <= 0xDFFF)
                return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                std::uint32_t low;
                if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            if (decoded)
                appendUtf8(*decoded, code);
            return true;
        }
        default:
            return false;
        }
        if (decoded)
            *decoded += plain;
        return true;
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    bool multibyte()
    {
        // Reads 0 past the end, which is no valid lead or continuation byte, so a sequence cut
        // short is refused without a bounds check of its own.
        const auto byte = [this](std::size_t offset) {
            return m_at + offset < m_text.size() ? static_cast<unsigned char>(m_text[m_at + offset])
                                                 : 0u;
        };
        const unsigned lead = byte(0);
        std::size_t length;
        // The range allowed for the second byte, narrowed for four lead bytes: after 0xE0 and 0xF0
        // a lower one would be an overlong form, after 0xED a higher one a surrogate, after 0xF4 a
        // higher one past U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (byte(1) < low || byte(1) > high)
            return false;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return false;
        }
        m_at += length;
        return true;
    }

    // Reads a quoted string, appending its decoded text to `decoded`, or only checking it when
    // that is null.
    bool string(std::string* decoded)
    {
        if (!take('"'))
            return false;
        while (true) {
            const int c = peek();
            // Also catches the -1 of peek(), so an unterminated string ends here just as a raw
            // control character does.
            if (c < 0x20)
                return false;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                if (!escape(decoded))
                    return false;
            } else if (c < 0x80) {
                if (decoded)
                    *decoded += char(c);
                ++m_at;
            } else {
                const std::size_t start = m_at;
                if (!multibyte())
                    return false;
                // Already checked as UTF-8, so the bytes are copied unchanged.
                if (decoded)
                    decoded->append(m_text.substr(start, m_at - start));
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

bool TabReport::matches(std::string_view body)
{
    return JsonScanner(body).isTabReport();
}
