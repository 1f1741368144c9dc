/*
 * Edits and paints one line of text, fed by keys, mouse, input methods and assistive tools. Every
 * change of text ends in replace(), and every change of cursor or selection in select(), which
 * also updates the scroll, the blinking and the input method. The anchor and cursor are offsets
 * into the text, and equal values mean no selection. m_scroll is how far the text is shifted left,
 * so painting, hit testing and the cursor rectangle must all apply it alike. Layouts are built
 * afresh for each question, so none can go stale after an edit.
 */
#include "Pelorin/UI/Kit/LineField.h"

#include "Pelorin/UI/Kit/ItemAccessible.h"
#include "Pelorin/UI/Kit/RoundedBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The text laid out on one line that never wraps.
std::unique_ptr<QTextLayout> lineOf(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    // Keeps the layout's details after endLayout(), for the cursor queries and the drawing that
    // follow.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // Far wider than a field, so the text runs on past the field's edge; scrolling and clipping
    // deal with the rest.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

// A pasted or committed text on one line: its line breaks become spaces.
QString oneLine(QString text)
{
    // The pair goes first, so that `a\r\nb` gets one space and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// Whether a key's text is something to type: no control characters.
bool typeable(const QString& text)
{
    // Keys such as Shift or the arrows bring no text.
    if (text.isEmpty())
        return false;
    // Format characters, such as the zero-width joiner, do not count as printable but belong to
    // some scripts' text, so they are let through.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() || c.category() == QChar::Other_Format; });
}

// What assistive tools see of the field: an editable text, its placeholder as its name.
class FieldAccessible final : public ItemAccessible,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(LineField* field) : ItemAccessible(field) {}

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return field()->placeholderText();
        case QAccessible::Value:
            return field()->text();
        default:
            return {};
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = ItemAccessible::state();
        state.editable = true;
        state.selectableText = true;
        // Set here whatever the base made of the item's flags.
        state.focusable = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the text interfaces through this call only. The casts matter: each base sits at
        // its own address in the object, and a plain `this` as void* would point at the wrong one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return ItemAccessible::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override
    {
        // The field has at most one selection, with index 0; another index gives an empty range.
        const bool has = index == 0 && field()->selectionStart() != field()->selectionEnd();
        *start = has ? field()->selectionStart() : 0;
        *end = has ? field()->selectionEnd() : 0;
    }
    int selectionCount() const override
    {
        return field()->selectionStart() != field()->selectionEnd() ? 1 : 0;
    }
    // With room for one selection, adding one replaces the one before.
    void addSelection(int start, int end) override { field()->select(start, end); }
    // Setting the cursor where it already stands moves the anchor to it, which drops the
    // selection.
    void removeSelection(int) override { field()->setCursorPosition(field()->cursorPosition()); }
    void setSelection(int, int start, int end) override { field()->select(start, end); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return field()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        // insert() replaces the selection, so selecting the range first serves all three edits: an
        // empty text deletes, and equal offsets only insert. The edit counts as the user's and
        // emits textEdited.
        field()->select(start, end);
        field()->insert(text);
    }

private:
    LineField* field() const { return static_cast<LineField*>(object()); }
};

QAccessibleInterface* fieldAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(LineField::staticMetaObject.className()))
        return new FieldAccessible(static_cast<LineField*>(object));
    // Null leaves objects of other classes to the other factories.
    return nullptr;
}

} // namespace

LineField::LineField(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // The static runs the installation once, with the first field made; the comma expression only
    // gives it a value to hold.
    static const bool accessible = (QAccessible::installFactory(&fieldAccessible), true);
    Q_UNUSED(accessible)
    setFlag(ItemAcceptsInputMethod);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    m_blink.callOnTimeout(this, [this] {
        m_cursorShown = !m_cursorShown;
        update();
    });
}

void LineField::setText(const QString& text)
{
    if (text == m_text)
        return;
    // A change by the program: textChanged goes out but textEdited does not, and the cursor lands
    // at the end.
    replace(0, int(m_text.size()), text, false);
}

void LineField::setCursorPosition(int position)
{
    moveCursor(position, false);
}

QString LineField::selectedText() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LineField::select(int anchor, int cursor)
{
    const int size = int(m_text.size());
    const int oldCursor = m_cursor;
    const bool hadSelection = m_anchor != m_cursor;
    // Offsets from outside are pulled into the text: select(0, 99) on five characters selects 0 to
    // 5.
    m_anchor = std::clamp(anchor, 0, size);
    m_cursor = std::clamp(cursor, 0, size);
    // Also tells when a selection has just vanished, hence the state kept from before.
    if (hadSelection || m_anchor != m_cursor)
        Q_EMIT selectionChanged();
    if (oldCursor != m_cursor) {
        Q_EMIT cursorPositionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, m_cursor);
            QAccessible::updateAccessibility(&event);
        }
    }
    keepCursorShown();
    // Starts a new blink phase, so the cursor is visible right after each move.
    restartBlink();
    // The input method may ask for the cursor rectangle at once, so cursor and scroll must be
    // settled before this.
    if (hasActiveFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void LineField::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    update();
}

void LineField::setPixelSize(int pixelSize)
{
    m_font.setPixelSize(pixelSize);
    // The same text has a new width now, so the scroll has to be worked out again.
    keepCursorShown();
    update();
}

void LineField::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void LineField::setPlaceholderColor(const QColor& color)
{
    m_placeholderColor = color;
    update();
}

void LineField::setFrame(const QColor& fill, const QColor& border, qreal radius)
{
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    update();
}

void LineField::setFocusColor(const QColor& color)
{
    if (color == m_focusColor)
        return;
    m_focusColor = color;
    update();
}

void LineField::setPadding(qreal padding)
{
    m_padding = padding;
    keepCursorShown();
    update();
}

void LineField::insert(const QString& text)
{
    // Without a selection both ends are the cursor, and the text is simply put in there.
    replace(selectionStart(), selectionEnd(), oneLine(text), true);
}

void LineField::removeSelection()
{
    if (m_anchor != m_cursor)
        replace(selectionStart(), selectionEnd(), QString(), true);
}

// Replaces the characters from `from` up to, not including, `to`, and leaves the cursor after the
// new text with nothing selected. `byUser` adds textEdited to textChanged.
void LineField::replace(int from, int to, const QString& text, bool byUser)
{
    const int size = int(m_text.size());
    from = std::clamp(from, 0, size);
    // Bounded below by `from`, so a reversed range becomes an empty one: 3 to 1 turns into 3 to 3.
    to = std::clamp(to, from, size);
    // Nothing removed and nothing added: no signal goes out, as for Backspace at the start of the
    // text.
    if (from == to && text.isEmpty())
        return;
    // Kept because assistive tools are told the removed text after it has gone.
    const QString old = m_text;
    m_text.replace(from, to - from, text);
    const int cursor = from + int(text.size());
    m_anchor = cursor;
    m_cursor = -1; // so that select() tells that the cursor moved
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, from, old.mid(from, to - from), text);
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT textChanged();
    if (byUser)
        Q_EMIT textEdited();
    // With -1 still in m_cursor, select() sees a moved cursor and a former selection, so it emits
    // both signals even when the cursor ends where it was.
    select(cursor, cursor);
    update();
}

void LineField::moveCursor(int position, bool keepAnchor)
{
    // A kept anchor stretches the selection to the new position; otherwise both ends move there
    // and nothing is selected.
    select(keepAnchor ? m_anchor : position, position);
    update();
}

int LineField::previousPosition(int position, bool word) const
{
    // The layout steps over whole visible characters, so a letter with combining marks is not
    // split. At the start of the text the position comes back unchanged.
    return lineOf(m_text, m_font)
        ->previousCursorPosition(position,
                                 word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

int LineField::nextPosition(int position, bool word) const
{
    return lineOf(m_text, m_font)
        ->nextCursorPosition(position, word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qreal LineField::cursorX(int position) const
{
    return lineOf(m_text, m_font)->lineAt(0).cursorToX(position);
}

int LineField::positionAt(qreal x) const
{
    // Takes the padding off and adds the scroll: a click at 20 with padding 8 and scroll 30 is 42
    // into the line.
    const qreal lineX = x - textArea().left() + m_scroll;
    // Picks the gap between characters nearest to the point, so a click on the right half of a
    // letter lands after it.
    return lineOf(m_text, m_font)->lineAt(0).xToCursor(lineX, QTextLine::CursorBetweenCharacters);
}

QRectF LineField::textArea() const
{
    // A field narrower than its two paddings gets an empty area, not a negative width.
    return QRectF(m_padding, 0, qMax<qreal>(0, width() - 2 * m_padding), height());
}

qreal LineField::lineTop() const
{
    // Rounded down to a whole pixel after centring.
    return std::floor((height() - QFontMetricsF(m_font).height()) / 2);
}

void LineField::keepCursorShown()
{
    const qreal available = textArea().width();
    const qreal textWidth = lineOf(m_text, m_font)->lineAt(0).naturalTextWidth();
    const qreal x = cursorX(m_cursor);
    // Scrolls no more than needed. With 100 available, a text 250 wide and the cursor at 180, a
    // scroll of 0 becomes 80; a cursor already in view leaves the scroll alone. The limit below
    // matters after a deletion, when the old scroll may be too large for the shorter text.
    if (textWidth <= available)
        m_scroll = 0;
    else if (x - m_scroll > available)
        m_scroll = x - available;
    else if (x < m_scroll)
        m_scroll = x;
    // Never scrolled past the end of the text.
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, textWidth + 1 - available));
}

void LineField::restartBlink()
{
    m_cursorShown = hasActiveFocus();
    // The flash time is a whole cycle, shown and hidden, so 1000 gives a switch every 500
    // milliseconds. At 0 the timer stops and a focused field keeps a steady cursor.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_cursorShown && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    update();
}

void LineField::copy() const
{
    // Without a selection the clipboard keeps what it has.
    if (m_anchor != m_cursor)
        QGuiApplication::clipboard()->setText(selectedText());
}

// Returns whether the key was used. The platform's shortcuts are tried first and plain typing
// last, so a shortcut's key text is never typed.
bool LineField::edit(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        select(0, int(m_text.size()));
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        // Copied first, since the removal takes the selection with it.
        copy();
        removeSelection();
    } else if (event->matches(QKeySequence::Paste)) {
        insert(QGuiApplication::clipboard()->text());
    } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
        // With a selection, a plain step only collapses it to the edge on that side: left from a
        // selection of 2 to 5 goes to 2, not 1.
        moveCursor(m_anchor != m_cursor ? selectionStart() : previousPosition(m_cursor, false),
                   false);
    } else if (event->matches(QKeySequence::MoveToNextChar)) {
        moveCursor(m_anchor != m_cursor ? selectionEnd() : nextPosition(m_cursor, false), false);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        moveCursor(previousPosition(m_cursor, false), true);
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        moveCursor(nextPosition(m_cursor, false), true);
    } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
        // Steps by word start from the cursor even when there is a selection, unlike the steps by
        // character.
        moveCursor(previousPosition(m_cursor, true), false);
    } else if (event->matches(QKeySequence::MoveToNextWord)) {
        moveCursor(nextPosition(m_cursor, true), false);
    } else if (event->matches(QKeySequence::SelectPreviousWord)) {
        moveCursor(previousPosition(m_cursor, true), true);
    } else if (event->matches(QKeySequence::SelectNextWord)) {
        moveCursor(nextPosition(m_cursor, true), true);
    } else if (event->matches(QKeySequence::MoveToStartOfLine)
               || event->matches(QKeySequence::MoveToStartOfBlock)
               || event->matches(QKeySequence::MoveToStartOfDocument)) {
        // On a single line the start of the line, the block and the document are the same place.
        moveCursor(0, false);
    } else if (event->matches(QKeySequence::MoveToEndOfLine)
               || event->matches(QKeySequence::MoveToEndOfBlock)
               || event->matches(QKeySequence::MoveToEndOfDocument)) {
        moveCursor(int(m_text.size()), false);
    } else if (event->matches(QKeySequence::SelectStartOfLine)
               || event->matches(QKeySequence::SelectStartOfBlock)
               || event->matches(QKeySequence::SelectStartOfDocument)) {
        moveCursor(0, true);
    } else if (event->matches(QKeySequence::SelectEndOfLine)
               || event->matches(QKeySequence::SelectEndOfBlock)
               || event->matches(QKeySequence::SelectEndOfDocument)) {
        moveCursor(int(m_text.size()), true);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // A selection is deleted alone; the word before it stays.
        if (m_anchor == m_cursor)
            replace(previousPosition(m_cursor, true), m_cursor, QString(), true);
        else
            removeSelection();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (m_anchor == m_cursor)
            replace(m_cursor, nextPosition(m_cursor, true), QString(), true);
        else
            removeSelection();
    } else if (event->key() == Qt::Key_Backspace
               && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Tested by key, so Shift with Backspace deletes as well. Other modifiers, apart from the
        // keypad's, are left out.
        if (m_anchor == m_cursor)
            replace(previousPosition(m_cursor, false), m_cursor, QString(), true);
        else
            removeSelection();
    } else if (event->matches(QKeySequence::Delete)) {
        if (m_anchor == m_cursor)
            replace(m_cursor, nextPosition(m_cursor, false), QString(), true);
        else
            removeSelection();
    } else if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
               && typeable(event->text())) {
        // Alt is not among the modifiers barred, because the Option key on macOS counts as Alt and
        // composes characters.
        insert(event->text());
    } else {
        // Escape and Tab end up here: their key text is a control character.
        return false;
    }
    return true;
}

void LineField::keyPressEvent(QKeyEvent* event)
{
    // Taken before edit(), so both Enter keys submit the text whatever their modifiers.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT accepted();
        return;
    }
    // An ignored key goes on to the parent item, which lets shortcuts outside the field work.
    if (edit(event))
        event->accept();
    else
        event->ignore();
}

void LineField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
        // The start counts from the cursor: with the cursor at 5, a start of -2 and a length of 2
        // replace the characters from 3 to 5. This path leaves the selection out of account.
        const int from = m_cursor + event->replacementStart();
        replace(from, from + event->replacementLength(), oneLine(commit), true);
    } else if (!commit.isEmpty()) {
        // An ordinary commit works like typing and replaces the selection.
        insert(commit);
    }
    event->accept();
}

QVariant LineField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    case Qt::ImCursorRectangle: {
        const QFontMetricsF metrics(m_font);
        // Uses the same left edge, scroll and top as paint(), so the input method's window stands
        // by the cursor as drawn.
        return QRectF(textArea().left() + cursorX(m_cursor) - m_scroll, lineTop(), 1,
                      metrics.height());
    }
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition:
        return m_cursor;
    case Qt::ImAnchorPosition:
        return m_anchor;
    case Qt::ImSurroundingText:
        return m_text;
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        // An invalid value means that there is no limit.
        return QVariant();
    case Qt::ImInputItemClipRectangle:
        return boundingRect();
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void LineField::mousePressEvent(QMouseEvent* event)
{
    // Focus comes first, so that the cursor move below already reaches the input method.
    forceActiveFocus(Qt::MouseFocusReason);
    // With Shift the anchor stays and the click extends the selection.
    moveCursor(positionAt(event->position().x()), event->modifiers().testFlag(Qt::ShiftModifier));
    event->accept();
}

void LineField::mouseMoveEvent(QMouseEvent* event)
{
    // Moves arrive only while the button is held; the press has set the anchor that the drag
    // selects from.
    moveCursor(positionAt(event->position().x()), true);
}

// Selects the word under the pointer. In `one two`, a double click at 1 finds the start 0 and the
// next word at 4, then drops the space, which selects 0 to 3.
void LineField::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int at = positionAt(event->position().x());
    auto layout = lineOf(m_text, m_font);
    const int size = int(m_text.size());
    int start = at;
    while (start > 0 && !layout->isValidCursorPosition(start))
        --start;
    // One further on, so that a click right at a word's start finds that word and not the one
    // before.
    if (start < size && start > 0)
        start = layout->previousCursorPosition(start + 1, QTextLayout::SkipWords);
    int end = layout->nextCursorPosition(start, QTextLayout::SkipWords);
    // The word's own end, without the spaces after it.
    while (end > start && m_text.at(end - 1).isSpace())
        --end;
    // No word was found, as past the end of the text: the cursor goes to the click with nothing
    // selected.
    if (end <= start)
        end = qMin(size, at);
    select(start, end);
    event->accept();
}

void LineField::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged) {
        // Starts or stops the blinking, and its update() also repaints the frame, whose colour and
        // width depend on the focus.
        restartBlink();
        if (value.boolValue && QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void LineField::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Another width can hide the cursor or leave the scroll too large.
    if (newGeometry.size() != oldGeometry.size())
        keepCursorShown();
}

void LineField::paint(QPainter* painter)
{
    const bool focused = hasActiveFocus();
    RoundedBox::paint(*painter, boundingRect(), m_fill, focused ? m_focusColor : m_border,
                      focused ? 2 : 1, m_radius);

    const QRectF area = textArea();
    const QFontMetricsF metrics(m_font);
    const qreal top = lineTop();
    // Set after the frame is painted, so the frame stays whole while scrolled text is cut off at
    // the padding.
    painter->setClipRect(area);
    painter->setFont(m_font);
    if (m_text.isEmpty() && !m_placeholder.isEmpty()) {
        painter->setPen(m_placeholderColor);
        // Elided rather than scrolled, since the cursor cannot move through it.
        lineOf(metrics.elidedText(m_placeholder, Qt::ElideRight, area.width()), m_font)
            ->draw(painter, QPointF(area.left(), top));
    }
    auto layout = lineOf(m_text, m_font);
    // The origin is shifted by the scroll, the counterpart of what positionAt() adds.
    const QPointF origin(area.left() - m_scroll, top);
    QList<QTextLayout::FormatRange> selections;
    if (m_anchor != m_cursor) {
        const QPalette palette = QGuiApplication::palette();
        QTextLayout::FormatRange range;
        // Selected text takes the palette's colours, which override the pen set below for that
        // range.
        range.start = selectionStart();
        range.length = selectionEnd() - selectionStart();
        range.format.setBackground(palette.color(QPalette::Highlight));
        range.format.setForeground(palette.color(QPalette::HighlightedText));
        selections.append(range);
    }
    painter->setPen(m_textColor);
    layout->draw(painter, origin, selections);
    // Drawn last, on top of the text. An empty text still has a line, so the cursor also shows
    // beside a placeholder.
    if (m_cursorShown)
        layout->drawCursor(painter, origin, m_cursor, 1);
}
