/*
 * Lays out, paints and runs a dialog in a raster window: an icon, two texts, a details box that
 * can be unfolded, and a row of buttons. Whatever changes the texts or buttons calls relayout,
 * which computes the geometry into m_layout; painting, hit testing and scrolling read it from
 * there. Buttons are addressed by slot, an index into m_buttons or the details button's own slot.
 * Clicks and keys reach answer, which takes effect once and then ends the loop of exec or calls
 * back the caller of open. Texts and buttons belong before either call, as present centres the
 * window by their size.
 */
#include "Pelorin/UI/Kit/AlertWindow.h"

#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int margin = 20;
constexpr int iconSize = 40;
constexpr int iconGap = 16;
constexpr int textColumn = 340;
constexpr int maxWidth = 640;
constexpr int textGap = 6;
constexpr int rowGap = 20;
constexpr int buttonSpacing = 8;
constexpr int groupGap = 24;
constexpr int buttonPadding = 16;
constexpr int minButtonWidth = 84;
constexpr int detailsGap = 12;
constexpr int detailsPadding = 8;
constexpr int maxDetailsHeight = 200;
// A box shortened to fit the screen keeps at least this height.
constexpr int minScrolledHeight = 60;
// Pixels for one notch of the wheel; an arrow key scrolls half of it.
constexpr int scrollStep = 48;

// Holds plain pointers in the order of opening. An alert takes itself out when it is answered and
// again in its destructor, so none is left dangling.
QList<AlertWindow*>& openList()
{
    static QList<AlertWindow*> alerts;
    return alerts;
}

struct Colors {
    QColor ground;
    QColor text;
    QColor secondaryText;
    QColor field;
    QColor fieldStroke;
    QColor accent;
    QColor destructive;
    QColor scrollThumb;
};

// The settings window's colours, light or dark.
Colors colors(bool dark)
{
    if (dark)
        return {QColor(42, 42, 45),       QColor(255, 255, 255, 224), QColor(255, 255, 255, 190),
                QColor(58, 58, 62),       QColor(84, 84, 89),         QColor(0x3d, 0x85, 0xf7),
                QColor(0xff, 0x5a, 0x52), QColor(255, 255, 255, 70)};
    return {QColor(246, 246, 248),    QColor(0, 0, 0, 217),  QColor(0, 0, 0, 190),
            QColor(255, 255, 255),    QColor(199, 199, 204), QColor(0x3d, 0x85, 0xf7),
            QColor(0xd9, 0x3a, 0x33), QColor(0, 0, 0, 60)};
}

QFont textFont()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.08);
    return font;
}

QFont detailsFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QGuiApplication::font().pointSizeF() * 0.92);
    return font;
}

// `widest` is the width the text really takes, which can be less than the width it was wrapped to.
struct Extent {
    int height = 0;
    int widest = 0;
};

// Breaks `text` into lines of at most `width` pixels, at word boundaries or, for a word wider
// than that (a path), anywhere; draws them at `origin` when a painter is given.
Extent layText(const QString& text, const QFont& font, int width, QPainter* painter = nullptr,
               QPointF origin = {})
{
    Extent extent;
    if (text.isEmpty())
        return extent;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A QTextLayout lays out one paragraph and does not break at a newline, so each paragraph gets
    // its own, placed below the last. An empty one still yields a line, which keeps blank lines in
    // the text.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            extent.widest = std::max(extent.widest, int(std::ceil(line.naturalTextWidth())));
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, origin + QPointF(0, extent.height));
        // Rounded up per paragraph, in measuring and painting alike, so the painted text takes
        // exactly the height that was measured.
        extent.height += int(std::ceil(y));
    }
    return extent;
}

// These roles stand at the right end of the row, and the first of them is the default button when
// none was set.
bool isYes(AlertWindow::Role role)
{
    return role == AlertWindow::Role::accept || role == AlertWindow::Role::destructive;
}

void drawIcon(QPainter& painter, AlertWindow::Icon icon, const QRectF& box, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = box.center();
    const qreal r = box.width() / 2;
    if (icon == AlertWindow::Icon::information) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3d, 0x85, 0xf7));
        painter.drawEllipse(centre, r, r);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(centre.x(), centre.y() - r * 0.42), r * 0.13, r * 0.13);
        painter.drawRoundedRect(
            QRectF(centre.x() - r * 0.11, centre.y() - r * 0.16, r * 0.22, r * 0.66), r * 0.11,
            r * 0.11);
    } else {
        // A triangle with round corners: the path filled and stroked with round joins.
        const qreal inset = r * 0.14;
        // The stroke adds half its width outside the path and has to stay within the inset. In a
        // box of 40, r is 20 and the inset 2.8; the pen is 4.48 wide and reaches 2.24 out.
        QPainterPath triangle;
        triangle.moveTo(centre.x(), box.top() + inset);
        triangle.lineTo(box.right() - inset, box.bottom() - inset * 1.3);
        triangle.lineTo(box.left() + inset, box.bottom() - inset * 1.3);
        triangle.closeSubpath();
        const QColor amber = dark ? QColor(0xf5, 0xb8, 0x3d) : QColor(0xf2, 0xa9, 0x22);
        painter.setBrush(amber);
        painter.setPen(QPen(amber, inset * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(triangle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 32, 16));
        const qreal barTop = box.top() + r * 0.62;
        painter.drawRoundedRect(QRectF(centre.x() - r * 0.1, barTop, r * 0.2, r * 0.7), r * 0.1,
                                r * 0.1);
        painter.drawEllipse(QPointF(centre.x(), box.bottom() - r * 0.47), r * 0.12, r * 0.12);
    }
    painter.restore();
}

// The thumb is to the box as the box is to the content, but at least 24 long. A box of 200 over a
// content of 800 gives a length of 50 and a travel of 150; at offset 300 of 600 it sits 75 below
// the top. Content that fits draws nothing, which also keeps the divisor above zero.
void drawScrollThumb(QPainter& painter, const QRect& box, int content, int offset,
                     const QColor& color)
{
    if (content <= box.height() || box.height() <= 0)
        return;
    const qreal length = std::max<qreal>(24, box.height() * qreal(box.height()) / content);
    const qreal travel = box.height() - length;
    const qreal top = box.top() + travel * offset / qreal(content - box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(box.right() - 4, top, 4, length), 2, 2);
    painter.restore();
}

} // namespace

AlertWindow::AlertWindow(QWindow* transientParent)
{
    // A dialog to the window manager, with a close button and nothing to minimise or maximise.
    setFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
             | Qt::WindowCloseButtonHint);
    setTitle(QGuiApplication::applicationDisplayName());
    if (transientParent)
        setTransientParent(transientParent);
    // The colours are chosen at each paint, so a change of theme needs a repaint and no new
    // layout.
    connect(&DesktopAppearance::instance(), &DesktopAppearance::darkChanged, this,
            [this] { update(); });
}

AlertWindow::~AlertWindow()
{
    // An alert may be destroyed while exec still waits. Quitting the loop lets exec return, and
    // there it finds the alert gone.
    openList().removeAll(this);
    if (m_loop)
        m_loop->quit();
}

void AlertWindow::setIcon(Icon icon)
{
    m_icon = icon;
    update();
}

void AlertWindow::setText(const QString& text)
{
    m_text = text;
    relayout();
}

void AlertWindow::setInformativeText(const QString& text)
{
    m_informativeText = text;
    relayout();
}

void AlertWindow::setDetails(const QString& details)
{
    m_details = details;
    relayout();
}

// The index returned is how the button is known from here on: the setters for the default and
// cancel buttons take it, and the answer is given as it.
int AlertWindow::addButton(const QString& text, Role role)
{
    m_buttons.append({text, role});
    relayout();
    return int(m_buttons.size()) - 1;
}

void AlertWindow::setDefaultButton(int button)
{
    // An index out of range clears the choice, and defaultButton then picks one by role. The
    // button therefore has to be added before it is named here.
    m_default = button >= 0 && button < m_buttons.size() ? button : noButton;
    update();
}

void AlertWindow::setCancelButton(int button)
{
    m_cancel = button >= 0 && button < m_buttons.size() ? button : noButton;
}

int AlertWindow::defaultButton() const
{
    if (m_default != noButton)
        return m_default;
    const auto yes = std::find_if(m_buttons.cbegin(), m_buttons.cend(),
                                  [](const Button& button) { return isYes(button.role); });
    return yes == m_buttons.cend() ? noButton : int(yes - m_buttons.cbegin());
}

int AlertWindow::cancelButton() const
{
    if (m_cancel != noButton)
        return m_cancel;
    const auto no = std::find_if(m_buttons.cbegin(), m_buttons.cend(),
                                 [](const Button& button) { return button.role == Role::reject; });
    if (no != m_buttons.cend())
        return int(no - m_buttons.cbegin());
    // A lone button also serves as cancel, whatever its role, so a plain notice can be dismissed
    // with Escape. With two or more and no reject role there is no cancel button.
    return m_buttons.size() == 1 ? 0 : noButton;
}

QList<AlertWindow*> AlertWindow::openAlerts()
{
    return openList();
}

QString AlertWindow::showDetailsText()
{
    return QStringLiteral("Show Details…");
}
QString AlertWindow::hideDetailsText()
{
    return QStringLiteral("Hide Details…");
}

// Returns at once. The alert deletes itself after the answer, so it must be made with new and not
// be used once `done` has run.
void AlertWindow::open(std::function<void(int)> done)
{
    m_done = std::move(done);
    m_deleteWhenAnswered = true;
    present();
}

int AlertWindow::exec()
{
    QEventLoop loop;
    m_loop = &loop;
    // Qt applies the modality when a window is shown, so it has to be set before present.
    setModality(Qt::ApplicationModal);
    present();
    const QPointer<AlertWindow> self(this);
    // An answer given while the alert was being shown has already quit the loop. Quitting before
    // exec has no effect, so starting the loop then would wait for an answer that can't come
    // again.
    if (!m_answered)
        loop.exec(QEventLoop::DialogExec);
    // Handlers run inside the loop and may delete the alert; past this point members are touched
    // only if it still exists.
    if (!self)
        return noButton;
    // The loop lives on this stack frame, so the pointer must not outlast it.
    m_loop = nullptr;
    return m_chosen;
}

void AlertWindow::present()
{
    // The alert opens on the screen that has the pointer, or on the primary one when the pointer
    // is on none.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setScreen(screen);
    // Comes after setScreen, as the size limits are taken from the window's screen, and before the
    // position, which needs the final size. In an area 1920 wide, a width of 436 starts at x 742.
    relayout();
    if (screen) {
        const QRect area = screen->availableGeometry();
        setPosition(area.x() + (area.width() - width()) / 2,
                    area.y() + (area.height() - height()) / 2);
    }
    // Return works from the start without a Tab, since the focus begins on the default button.
    m_focus = defaultButton();
    if (!openList().contains(this))
        openList().append(this);
    // Pelorin's dock never takes the focus: the alert brings Pelorin to the front.
    show();
    raise();
    requestActivate();
}

void AlertWindow::answer(int button)
{
    if (m_answered)
        return;
    // Set before the loop, the signal and the callback get their turn, so an answer arriving from
    // one of them, or a later close, is dropped.
    m_answered = true;
    m_chosen = button;
    openList().removeAll(this);
    hide();
    if (m_loop)
        m_loop->quit();
    const QPointer<AlertWindow> self(this);
    // Moved into a local, the callback outlives the alert if a slot or the callback itself deletes
    // it.
    const std::function<void(int)> done = std::exchange(m_done, {});
    Q_EMIT answeredWith(button);
    if (done)
        done(button);
    // `self` is tested first, as the member can't be read once the alert is gone. Deletion is
    // deferred because this often runs inside one of the window's own event handlers.
    if (self && m_deleteWhenAnswered)
        deleteLater();
}

void AlertWindow::setDetailsShown(bool shown)
{
    if (m_details.isEmpty() || shown == m_detailsShown)
        return;
    m_detailsShown = shown;
    // The box opens at its top each time, rather than where it was last scrolled to.
    m_detailsScroll = 0;
    relayout();
}

QString AlertWindow::slotText(int slot) const
{
    if (slot == detailsButton())
        return m_detailsShown ? hideDetailsText() : showDetailsText();
    return m_buttons.at(slot).text;
}

// The steps depend on each other: the screen gives the limits, the button row may widen the
// window, the width decides how the texts wrap, and their heights decide whether boxes must be
// cut. The result replaces m_layout as a whole.
void AlertWindow::relayout()
{
    QScreen* on = screen();
    const QRect area = on ? on->availableGeometry() : QRect(0, 0, 1280, 800);
    // An area of 1920 by 1040 allows 640 by 976. The floors of 320 and 240 keep the limits usable
    // on a tiny screen.
    const int widthLimit = std::max(320, std::min(maxWidth, area.width() - 32));
    const int heightLimit = std::max(240, area.height() - 64);
    const QFontMetrics metrics(QGuiApplication::font());

    // The buttons: the actions and the details button on the left, then the cancel button and
    // the yes buttons on the right.
    QList<int> left;
    QList<int> right;
    for (int slot = 0; slot < m_buttons.size(); ++slot)
        if (m_buttons.at(slot).role == Role::action)
            left.append(slot);
    if (detailsButton() != noButton)
        left.append(detailsButton());
    for (int slot = 0; slot < m_buttons.size(); ++slot)
        if (m_buttons.at(slot).role == Role::reject)
            right.append(slot);
    for (int slot = 0; slot < m_buttons.size(); ++slot)
        if (isYes(m_buttons.at(slot).role))
            right.append(slot);
    // The order on screen from left to right, which Tab and the arrow keys follow. Slots keep the
    // order in which the buttons were added, so the two can differ.
    m_order = left + right;

    const int buttonHeight = std::max(30, metrics.height() + 12);
    QList<int> widths(slotCount(), 0);
    int row = 0;
    for (int slot : std::as_const(m_order)) {
        // The details button is as wide as the longer of its two labels, so the row doesn't shift
        // when it is toggled.
        const int textWidth = std::max(metrics.horizontalAdvance(slotText(slot)),
                                       slot == detailsButton()
                                           ? std::max(metrics.horizontalAdvance(showDetailsText()),
                                                      metrics.horizontalAdvance(hideDetailsText()))
                                           : 0);
        widths[slot] = std::max(minButtonWidth, textWidth + 2 * buttonPadding);
        row += widths[slot];
    }
    // There is one gap between neighbours, and the one between the two groups is wider. One button
    // on the left and two on the right give 2 * 8 + (24 - 8) = 32, that is 24 and 8.
    if (!m_order.isEmpty())
        row += buttonSpacing * int(m_order.size() - 1)
            + (left.isEmpty() || right.isEmpty() ? 0 : groupGap - buttonSpacing);
    // Comes to 20 + 40 + 16 + 340 + 20 = 436. A wide button row can raise it up to the limit; a
    // long text wraps instead.
    const int baseWidth = margin + iconSize + iconGap + textColumn + margin;
    const int width = std::min(widthLimit, std::max(baseWidth, row + 2 * margin));
    // Labels too long for the widest window share what there is (their texts elide).
    if (row > width - 2 * margin) {
        const double scale = double(width - 2 * margin) / row;
        for (int& each : widths)
            each = int(each * scale);
    }

    Layout layout;
    const int textX = margin + iconSize + iconGap;
    const int columnWidth = width - textX - margin;
    layout.icon = QRect(margin, margin, iconSize, iconSize);
    const Extent text = layText(m_text, textFont(), columnWidth);
    const Extent informative = layText(m_informativeText, QGuiApplication::font(), columnWidth);
    layout.widestLine = std::max(text.widest, informative.widest);
    layout.text = QRect(textX, margin, columnWidth, text.height);
    // QRect's bottom is the last row inside it, hence the 1: a text at 20 with height 18 ends at
    // 37, and the next item starts at 38.
    int y = layout.text.bottom() + 1;
    if (!m_informativeText.isEmpty()) {
        y += m_text.isEmpty() ? 0 : textGap;
        layout.informativeText = QRect(textX, y, columnWidth, informative.height);
        layout.informativeHeight = informative.height;
        y += informative.height;
    }
    if (m_detailsShown) {
        const Extent details =
            layText(m_details, detailsFont(), columnWidth - 2 * detailsPadding - 6);
        // The full height of the text, without the padding, while the box itself is capped. The
        // wrap width above has to match the one in paintEvent, or the lines would break
        // differently from what was measured here.
        layout.detailsHeight = details.height;
        y += detailsGap;
        layout.details = QRect(textX, y, columnWidth,
                               std::min(maxDetailsHeight, details.height + 2 * detailsPadding));
        y += layout.details.height();
    }
    // With little text, the icon decides where the button row may begin.
    y = std::max(y, layout.icon.bottom() + 1);
    int height = y + rowGap + buttonHeight + margin;

    // Too tall for the screen: the informative text, then the details, scroll in shorter boxes.
    if (height > heightLimit && layout.informativeText.height() > minScrolledHeight) {
        // Takes what is too much, but leaves the minimum. At a height of 1000, a limit of 900 and
        // a text box of 140, the cut is 80; the 20 still over are then taken from the details.
        // Those also move up by the cut, to stay below the text.
        const int cut =
            std::min(height - heightLimit, layout.informativeText.height() - minScrolledHeight);
        layout.informativeText.setHeight(layout.informativeText.height() - cut);
        layout.details.translate(0, -cut);
        height -= cut;
    }
    if (height > heightLimit && layout.details.height() > minScrolledHeight) {
        const int cut = std::min(height - heightLimit, layout.details.height() - minScrolledHeight);
        layout.details.setHeight(layout.details.height() - cut);
        height -= cut;
    }

    layout.size = QSize(width, height);
    layout.buttons = QList<QRect>(slotCount());
    const int buttonTop = height - margin - buttonHeight;
    int x = margin;
    for (int slot : std::as_const(left)) {
        layout.buttons[slot] = QRect(x, buttonTop, widths[slot], buttonHeight);
        x += widths[slot] + buttonSpacing;
    }
    // The right group is placed backwards from the margin, so its last button ends flush with the
    // edge whatever the widths are.
    x = width - margin;
    for (auto slot = right.crbegin(); slot != right.crend(); ++slot) {
        x -= widths[*slot];
        layout.buttons[*slot] = QRect(x, buttonTop, widths[*slot], buttonHeight);
        x -= buttonSpacing;
    }
    m_layout = layout;
    // A new text or a taller box may allow less scrolling than before, so the old offset is
    // brought back into range.
    m_informativeScroll =
        std::clamp(m_informativeScroll, 0,
                   std::max(0, layout.informativeHeight - layout.informativeText.height()));

    // Equal minimum and maximum sizes keep the user from resizing the window, and both must move
    // along with each new layout.
    setMinimumSize(layout.size);
    setMaximumSize(layout.size);
    resize(layout.size);
    update();
}

int AlertWindow::buttonAt(const QPoint& point) const
{
    for (int slot = 0; slot < m_layout.buttons.size(); ++slot)
        if (m_layout.buttons.at(slot).contains(point))
            return slot;
    return noButton;
}

void AlertWindow::activate(int slot)
{
    if (slot == noButton || m_answered)
        return;
    // The details button unfolds or folds the box and leaves the alert open; other slots are an
    // answer.
    if (slot == detailsButton()) {
        setDetailsShown(!m_detailsShown);
        return;
    }
    answer(slot);
}

void AlertWindow::moveFocus(int step)
{
    if (m_order.isEmpty())
        return;
    const int at = int(m_order.indexOf(m_focus));
    const int count = int(m_order.size());
    // In C++ the remainder of a negative number is negative, so the count is added before the
    // second remainder: from the first of three, a step of -1 gives 2, the last. A focus that is
    // not in the row goes to its first button.
    const int next = at < 0 ? 0 : ((at + step) % count + count) % count;
    m_focus = m_order.at(next);
    m_focusShown = true;
    update();
}

// Positive pixels move towards the end of the text. The point selects the box; outside both,
// nothing scrolls.
void AlertWindow::scrollBy(int pixels, const QPoint& at)
{
    if (m_layout.details.contains(at)) {
        // The padding scrolls along with the text, so it counts as content: a text of 500 in a box
        // of 200 can move by 500 + 16 - 200 = 316.
        const int most =
            std::max(0, m_layout.detailsHeight + 2 * detailsPadding - m_layout.details.height());
        m_detailsScroll = std::clamp(m_detailsScroll + pixels, 0, most);
    } else if (m_layout.informativeText.contains(at)) {
        const int most =
            std::max(0, m_layout.informativeHeight - m_layout.informativeText.height());
        m_informativeScroll = std::clamp(m_informativeScroll + pixels, 0, most);
    }
    update();
}

void AlertWindow::paintEvent(QPaintEvent*)
{
    const bool dark = DesktopAppearance::instance().dark();
    const Colors palette = colors(dark);
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), palette.ground);

    drawIcon(painter, m_icon, m_layout.icon, dark);

    painter.setPen(palette.text);
    layText(m_text, textFont(), m_layout.text.width(), &painter, m_layout.text.topLeft());
    if (!m_layout.informativeText.isEmpty()) {
        painter.save();
        // The text is drawn whole, shifted up by the offset, and the clip hides what lies outside
        // the box. The thumb comes after the restore, as it stands partly to the right of this
        // clip.
        painter.setClipRect(m_layout.informativeText);
        painter.setPen(palette.secondaryText);
        layText(m_informativeText, QGuiApplication::font(), m_layout.informativeText.width(),
                &painter, m_layout.informativeText.topLeft() - QPoint(0, m_informativeScroll));
        painter.restore();
        drawScrollThumb(painter, m_layout.informativeText.adjusted(0, 0, 6, 0),
                        m_layout.informativeHeight, m_informativeScroll, palette.scrollThumb);
    }
    if (!m_layout.details.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.fieldStroke, 1));
        painter.setBrush(palette.field);
        painter.drawRoundedRect(QRectF(m_layout.details).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QRect inside = m_layout.details.adjusted(1, 1, -1, -1);
        painter.setClipRect(inside);
        painter.setPen(palette.text);
        layText(
            m_details, detailsFont(), m_layout.details.width() - 2 * detailsPadding - 6, &painter,
            m_layout.details.topLeft() + QPoint(detailsPadding, detailsPadding - m_detailsScroll));
        painter.restore();
        drawScrollThumb(painter, m_layout.details.adjusted(0, 4, -3, -4),
                        m_layout.detailsHeight + 2 * detailsPadding, m_detailsScroll,
                        palette.scrollThumb);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const int yes = defaultButton();
    for (int slot = 0; slot < m_layout.buttons.size(); ++slot) {
        // Half a pixel inwards puts the one-pixel outline on pixel centres, which keeps it sharp.
        const QRectF box = QRectF(m_layout.buttons.at(slot)).adjusted(0.5, 0.5, -0.5, -0.5);
        // The details slot lies past the end of m_buttons, so the bound has to be tested before
        // the role is read.
        const bool destructive =
            slot < m_buttons.size() && m_buttons.at(slot).role == Role::destructive;
        const bool filled = slot == yes;
        QColor fill = filled ? (destructive ? palette.destructive : palette.accent) : palette.field;
        // A button looks pressed only while the pointer is still on it. A factor below 100 makes
        // darker() lighten, so a plain pressed button gets lighter in the dark theme and darker in
        // the light one; 100 changes nothing.
        if (slot == m_pressed && m_hovered == slot)
            fill = filled ? fill.darker(118) : fill.darker(dark ? 80 : 108);
        else if (slot == m_hovered)
            fill = filled ? fill.lighter(108)
                          : fill.lighter(dark ? 125 : 100).darker(dark ? 100 : 103);
        painter.setPen(filled ? QPen(Qt::NoPen) : QPen(palette.fieldStroke, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 6, 6);
        if (slot == m_focus && m_focusShown && isActive()) {
            QColor ring = palette.accent;
            ring.setAlphaF(0.55);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 8, 8);
        }
        const QColor ink = filled ? QColor(Qt::white)
            : destructive         ? palette.destructive
                                  : palette.text;
        painter.setPen(ink);
        painter.setFont(QGuiApplication::font());
        const QRect label = m_layout.buttons.at(slot).adjusted(8, 0, -8, 0);
        painter.drawText(
            label, Qt::AlignCenter,
            painter.fontMetrics().elidedText(slotText(slot), Qt::ElideRight, label.width()));
    }
}

void AlertWindow::keyPressEvent(QKeyEvent* event)
{
    // The texts can't be selected: Ctrl+C copies them whole.
    if (event->matches(QKeySequence::Copy)) {
        QStringList texts{m_text, m_informativeText};
        // Drops empty texts, so that the copy has no stray blank lines. The details are not part
        // of it.
        texts.removeAll(QString());
        QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\n\n")));
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return falls back to the default button when nothing has the focus; Space acts on the
        // focused one alone.
        activate(m_focus != noButton ? m_focus : defaultButton());
        break;
    case Qt::Key_Space:
        activate(m_focus);
        break;
    case Qt::Key_Escape:
        // Without a cancel button Escape does nothing, whereas closing the window answers with
        // noButton.
        if (cancelButton() != noButton)
            answer(cancelButton());
        break;
    case Qt::Key_Tab:
    case Qt::Key_Right:
        moveFocus(1);
        break;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
        moveFocus(-1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The keys scroll the details when they are shown, else the informative text. scrollBy
        // finds its box by a point, so it is given the centre.
        const QRect box = m_layout.details.isEmpty() ? m_layout.informativeText : m_layout.details;
        const int sign = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp ? -1 : 1;
        const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        // A page leaves one step of the old text in view: a box of 200 moves by 152. An arrow key
        // moves by 24.
        scrollBy(sign * (page ? std::max(scrollStep, box.height() - scrollStep) : scrollStep / 2),
                 box.center());
        break;
    }
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void AlertWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = buttonAt(event->position().toPoint());
    // The pressed look needs both values, and a press can arrive without a move before it.
    m_hovered = m_pressed;
    update();
}

void AlertWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before the activation, which may end in the alert's deletion; nothing of it is
    // touched after that.
    const int pressed = std::exchange(m_pressed, noButton);
    update();
    // The release has to land on the button that was pressed, so sliding off it cancels the click.
    if (pressed != noButton && buttonAt(event->position().toPoint()) == pressed)
        activate(pressed);
}

void AlertWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = buttonAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void AlertWindow::wheelEvent(QWheelEvent* event)
{
    // Touchpads may report pixels, which are taken as they are. A wheel reports 120 units a notch,
    // which becomes 48 pixels. The sign is turned because a positive delta means scrolling up.
    const int pixels = !event->pixelDelta().isNull() ? -event->pixelDelta().y()
                                                     : -event->angleDelta().y() * scrollStep / 120;
    scrollBy(pixels, event->position().toPoint());
}

void AlertWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the same answer as Escape.
    event->accept();
    answer(cancelButton());
}

bool AlertWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        // No move event follows once the pointer has left, so the hover would stick without this.
        m_hovered = noButton;
        update();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focus ring is drawn in an active window only, so gaining or losing the focus needs a
        // repaint.
        update();
        break;
    default:
        break;
    }
    return QRasterWindow::event(event);
}
