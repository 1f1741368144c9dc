#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QTimer>

// A one-line text field of our own drawing, in a rounded frame whose border thickens in the
// focus colour while it has the keyboard focus: typing, a blinking cursor, selection with the
// pointer (a double click selects a word) and with Shift and the arrow, Home and End keys, the
// clipboard (Ctrl+A/C/V/X and the platform's other bindings for them), and text committed by an
// input method. Return and Enter are `accepted` and go no further; keys it has no use for
// (Escape, Tab) pass on. Shows `placeholderText` while empty. Assistive tools see an editable
// text.
class LineField : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)

public:
    explicit LineField(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    // Replaces the text (not an edit: no `textEdited`), the cursor at its end.
    void setText(const QString& text);
    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    int selectionStart() const { return qMin(m_anchor, m_cursor); }
    int selectionEnd() const { return qMax(m_anchor, m_cursor); }
    QString selectedText() const;
    void select(int anchor, int cursor);

    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString& text);
    // The text's size in pixels.
    void setPixelSize(int pixelSize);
    void setTextColor(const QColor& color);
    void setPlaceholderColor(const QColor& color);
    // The frame: its fill, its border (1 pixel) and the border while focused (2 pixels).
    void setFrame(const QColor& fill, const QColor& border, qreal radius);
    void setFocusColor(const QColor& color);
    // The space between the frame's sides and the text.
    void setPadding(qreal padding);

    // What a user's edit does, as the keys and the input method do it.
    void insert(const QString& text);
    void removeSelection();

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void textChanged();
    // The user changed the text (typing, deleting, pasting, cutting, an input method).
    void textEdited();
    // Return or Enter.
    void accepted();
    void cursorPositionChanged();
    void selectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Whether the key was one of the field's editing or moving keys.
    bool edit(QKeyEvent* event);
    void replace(int from, int to, const QString& text, bool byUser);
    void moveCursor(int position, bool keepAnchor);
    int previousPosition(int position, bool word) const;
    int nextPosition(int position, bool word) const;
    int positionAt(qreal x) const;
    qreal cursorX(int position) const;
    QRectF textArea() const;
    qreal lineTop() const;
    void keepCursorShown();
    void restartBlink();
    void edited();
    void copy() const;

    QString m_text;
    QString m_placeholder;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_placeholderColor = QColor::fromRgbF(0, 0, 0, 0.4);
    QColor m_fill = Qt::white;
    QColor m_border = QColor::fromRgbF(0, 0, 0, 0.2);
    QColor m_focusColor = QColor(0x3b, 0x82, 0xf6);
    qreal m_radius = 8;
    qreal m_padding = 9;
    int m_cursor = 0;
    int m_anchor = 0;
    // How far the text is scrolled left to keep the cursor in view.
    qreal m_scroll = 0;
    bool m_cursorShown = false;
    QTimer m_blink;
};
