#include "Pelorin/Core/Shortcut.h"

#include <QHash>
#include <QKeyEvent>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// X keysyms (fixed by the X protocol) of the keys named below.
namespace keysym {
constexpr int space = 0x20;
constexpr int tab = 0xff09;
constexpr int returnKey = 0xff0d;
constexpr int home = 0xff50;
constexpr int left = 0xff51;
constexpr int up = 0xff52;
constexpr int right = 0xff53;
constexpr int down = 0xff54;
constexpr int pageUp = 0xff55;
constexpr int pageDown = 0xff56;
constexpr int end = 0xff57;
constexpr int keypadMultiply = 0xffaa; // then add, separator, subtract, decimal, divide
constexpr int keypad0 = 0xffb0;
constexpr int keypadEqual = 0xffbd;
constexpr int f1 = 0xffbe; // F2… follow in order
constexpr int isoLeftTab = 0xfe20; // what shift and Tab type
// A keysym of this bit or-ed with a code point stands for that character.
constexpr int unicode = 0x01000000;
} // namespace keysym

// The keys whose shown text is not their character.
const QHash<int, QString>& keyNames()
{
    static const QHash<int, QString> names = [] {
        QHash<int, QString> table{
            {keysym::space, QStringLiteral("Space")},
            {keysym::returnKey, QStringLiteral("Return")},
            {keysym::tab, QStringLiteral("Tab")},
            {keysym::left, QStringLiteral("Left")},
            {keysym::right, QStringLiteral("Right")},
            {keysym::up, QStringLiteral("Up")},
            {keysym::down, QStringLiteral("Down")},
            {keysym::home, QStringLiteral("Home")},
            {keysym::end, QStringLiteral("End")},
            {keysym::pageUp, QStringLiteral("Page Up")},
            {keysym::pageDown, QStringLiteral("Page Down")},
        };
        for (int n = 1; n <= 12; ++n)
            table.insert(keysym::f1 + n - 1, QStringLiteral("F%1").arg(n));
        return table;
    }();
    return names;
}

// One keysym for a key whatever the level it was typed at: letters in lower case, and the Tab
// that shift makes is Tab.
int baseKeysym(int sym)
{
    if (sym == keysym::isoLeftTab)
        return keysym::tab;
    if ((sym >= 'A' && sym <= 'Z') || (sym >= 0xc0 && sym <= 0xde && sym != 0xd7))
        return sym + 0x20;
    if (sym > keysym::unicode + 0xff && sym <= keysym::unicode + 0x10ffff)
        return keysym::unicode | int(QChar::toLower(char32_t(sym - keysym::unicode)));
    return sym;
}

// The keysym of a Qt key, for events that carry none of their own. Keys that show no text
// (Escape, Delete…) give none: they make no shortcut either way.
int keysymOfQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return keysym::keypad0 + (key - Qt::Key_0);
        if (key >= Qt::Key_Asterisk && key <= Qt::Key_Slash)
            return keysym::keypadMultiply + (key - Qt::Key_Asterisk);
        if (key == Qt::Key_Equal)
            return keysym::keypadEqual;
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return keysym::tab;
    case Qt::Key_Return:
        return keysym::returnKey;
    case Qt::Key_Left:
        return keysym::left;
    case Qt::Key_Right:
        return keysym::right;
    case Qt::Key_Up:
        return keysym::up;
    case Qt::Key_Down:
        return keysym::down;
    case Qt::Key_Home:
        return keysym::home;
    case Qt::Key_End:
        return keysym::end;
    case Qt::Key_PageUp:
        return keysym::pageUp;
    case Qt::Key_PageDown:
        return keysym::pageDown;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return keysym::f1 + (key - Qt::Key_F1);
    // Keys that type a character are named by it (letters by their capital).
    if (key > 0 && key <= 0xff)
        return baseKeysym(key);
    if (key > 0xff && key <= 0x10ffff)
        return baseKeysym(keysym::unicode | key);
    return 0;
}

bool printable(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isPrint(c))
            return false;
    }
    return true;
}

// The character a keysym types, when it types a visible one.
QString charactersOf(int sym)
{
    QString text;
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) {
        text = QChar(sym);
    } else if (sym > keysym::unicode && sym <= keysym::unicode + 0x10ffff) {
        const char32_t c = char32_t(sym - keysym::unicode);
        text = QString::fromUcs4(&c, 1);
    } else if (sym >= keysym::keypad0 && sym <= keysym::keypad0 + 9) {
        text = QChar(u'0' + (sym - keysym::keypad0));
    } else if (sym >= keysym::keypadMultiply && sym <= keysym::keypadMultiply + 5) {
        text = QLatin1Char("*+,-./"[sym - keysym::keypadMultiply]);
    } else if (sym == keysym::keypadEqual) {
        text = QChar(u'=');
    }
    return printable(text) ? text : QString();
}

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");
const QString keyKey = QStringLiteral("key");

std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QJsonObject Shortcut::toJson() const
{
    return QJsonObject{{keyCodeKey, keyCode}, {modifiersKey, modifiers}, {keyKey, key}};
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto code = integer(object.value(keyCodeKey));
    const auto mask = integer(object.value(modifiersKey));
    const QJsonValue text = object.value(keyKey);
    if (!code || !mask || !text.isString())
        return std::nullopt;
    return Shortcut{*code, *mask, text.toString()};
}

QString Shortcut::text() const
{
    return name(modifiers, keyNames().value(keyCode, key));
}

QString Shortcut::name(int mask, const QString& key)
{
    QStringList parts;
    if (mask & cmdKey)
        parts.append(QStringLiteral("Super"));
    if (mask & controlKey)
        parts.append(QStringLiteral("Ctrl"));
    if (mask & optionKey)
        parts.append(QStringLiteral("Alt"));
    if (mask & shiftKey)
        parts.append(QStringLiteral("Shift"));
    if (!key.isEmpty())
        parts.append(key);
    return parts.join(QLatin1Char('+'));
}

std::optional<Shortcut> Shortcut::fromKeyEvent(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    const Qt::KeyboardModifiers flags = event.modifiers();
    int mask = 0;
    if (flags & Qt::ControlModifier)
        mask |= controlKey;
    if (flags & Qt::AltModifier)
        mask |= optionKey;
    if (flags & Qt::ShiftModifier)
        mask |= shiftKey;
    if (flags & Qt::MetaModifier)
        mask |= cmdKey;
    if (!(mask & (controlKey | optionKey | cmdKey)))
        return std::nullopt;

    // On Linux the platform plugins give the keysym the key typed as the native virtual key;
    // Qt's own key (which names a letter by its Latin key on any layout) is the second choice.
    QList<int> candidates;
    if (event.nativeVirtualKey() != 0)
        candidates.append(baseKeysym(int(event.nativeVirtualKey())));
    candidates.append(keysymOfQtKey(event.key(), flags));
    for (int i = 0; i < candidates.size(); ++i) {
        const int sym = candidates.at(i);
        if (sym <= 0)
            continue;
        const auto name = keyNames().constFind(sym);
        if (name != keyNames().cend())
            return Shortcut{sym, mask, *name};
        QString characters = charactersOf(sym);
        // Keysyms of older character sets: the text the key typed.
        if (characters.isEmpty() && i == 0 && printable(event.text()))
            characters = event.text();
        characters = characters.toUpper();
        if (!characters.isEmpty())
            return Shortcut{sym, mask, characters};
    }
    return std::nullopt;
}

const QList<int>& Shortcut::digitKeys()
{
    static const QList<int> keys{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    return keys;
}

Shortcut Shortcut::digit(int index, int modifiers)
{
    return Shortcut{digitKeys().at(index), modifiers, QString::number(index + 1)};
}

const QList<int>& Shortcut::modeModifierChoices()
{
    static const QList<int> masks{optionKey, controlKey, controlKey | optionKey, cmdKey | optionKey,
                                  cmdKey | controlKey};
    return masks;
}
