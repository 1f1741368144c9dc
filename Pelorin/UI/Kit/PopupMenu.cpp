/*
 * Shows a menu as a chain of windows, one per level, in which a level owns its submenu and keeps
 * it for reuse after closing it. The rows are measured into a stored layout, which placing, hit
 * testing and painting then read. Mouse events go to the root, which finds the level under the
 * pointer, and keys go to the deepest open level. While open, the root also filters the
 * application's events, and it holds the state the levels share. Choosing an item closes the whole
 * chain before its action runs.
 */
#include "Pelorin/UI/Kit/PopupMenu.h"

#include "Pelorin/UI/Kit/PopupMenuAccessible.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace {

using Row = PopupMenuRow;

// Measures, in device-independent pixels.
constexpr int framePadding = 5;     // above the first row and below the last
constexpr int highlightInset = 5;   // between the window's sides and a highlighted row
constexpr int contentInset = 12;    // between the window's sides and what a row shows
constexpr int checkWidth = 18;
constexpr int symbolSize = 16;
constexpr int symbolGap = 7;
constexpr int shortcutGap = 28;
constexpr int arrowWidth = 18;
constexpr int separatorHeight = 9;
constexpr int narrowest = 168;
// Titles wider than this are shortened in the middle, so a long window title keeps the menu
// narrow.
constexpr int widestTitle = 420;
// How far the pointer goes after the menu opened before a release over a row chooses it (a
// press-drag-release from the opener).
constexpr int dragDistance = 4;
// How long the pointer rests on a row before a submenu opens or closes.
constexpr int hoverDelay = 200; // ms

// The order matters: both palettes below fill these members by position.
struct Colors {
    QColor background, border, text, secondary, disabled, separator, highlight, highlightText;
};

const Colors& colors(bool dark)
{
    static const Colors light{QColor(0xf6, 0xf6, 0xf6),     QColor(0, 0, 0, 56),
                              QColor(0x1d, 0x1d, 0x1f),     QColor(0, 0, 0, 128),
                              QColor(0, 0, 0, 72),          QColor(0, 0, 0, 26),
                              QColor(0x0a, 0x84, 0xff),     QColor(Qt::white)};
    static const Colors darkColors{QColor(0x2c, 0x2c, 0x2e), QColor(255, 255, 255, 44),
                                   QColor(0xf2, 0xf2, 0xf7), QColor(255, 255, 255, 140),
                                   QColor(255, 255, 255, 80), QColor(255, 255, 255, 30),
                                   QColor(0x0a, 0x84, 0xff), QColor(Qt::white)};
    return dark ? darkColors : light;
}

// A font sized in pixels reports a point size of -1, so the size is scaled in the unit the font
// uses. In pixels, 13 * 85 / 100 gives 11, and 8 is the floor.
QFont headingFont()
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(std::max(8, font.pixelSize() * 85 / 100));
    return font;
}

// A font 17.2 high gives 18 + 6 = 24; up to a height of 16 the floor of 22 holds.
int itemHeight(const QFontMetricsF& metrics)
{
    return std::max(22, qCeil(metrics.height()) + 6);
}

// Whole pixels that hold all of `text`.
int advance(const QFontMetricsF& metrics, const QString& text)
{
    return qCeil(metrics.horizontalAdvance(text));
}

// Where a run of `length` starting at `at` fits between `low` and `high`: from `at` on, else
// ending at `at`, else against `high` (and never before `low`). `at` may lie outside, in a
// panel's strip at the screen's edge.
int fit(int at, int length, int low, int high)
{
    // With low 0, high 1000 and length 200: 700 stays 700, 900 gives 700 (the run ends at 900),
    // and 1010, beyond high, gives 800.
    if (at + length <= high)
        return std::max(at, low);
    if (at - length >= low && at <= high)
        return at - length;
    return std::max(low, high - length);
}

// The points are fractions of the box, so the mark scales with it; the pen's width does not.
void drawCheck(QPainter& painter, const QRectF& box, const QColor& ink)
{
    QPainterPath mark;
    mark.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    mark.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.26);
    painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

// The chevron is 4 by 8 about the box's centre, whatever the box's size.
void drawArrow(QPainter& painter, const QRectF& box, const QColor& ink)
{
    const QPointF middle = box.center();
    QPainterPath chevron;
    chevron.moveTo(middle + QPointF(-2, -4));
    chevron.lineTo(middle + QPointF(2, 0));
    chevron.lineTo(middle + QPointF(-2, 4));
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

} // namespace

// Makes a root level: a null parent is what tells the root from a submenu elsewhere in the class.
PopupMenu::PopupMenu() : PopupMenu(nullptr) {}

PopupMenu::PopupMenu(PopupMenu* parentMenu) : m_parentMenu(parentMenu)
{
    setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Typed as a popup menu for the window manager and compositors: the X11 platform plugin
    // reads this property when it makes the window (its value is the plugin's popup menu type).
    setProperty("_q_xcb_wm_window_type", 0x000200);
    setTitle(QStringLiteral("Menu"));
    PopupMenuAccessible::install();
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(hoverDelay);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        // The keys may have moved the highlight since the timer started, so the rest counts only
        // if the hovered row is still the highlighted one.
        if (m_hoverRow < 0 || m_hoverRow != m_highlighted || m_hoverRow >= m_rows.size())
            return;
        if (m_rows.at(m_hoverRow).kind == Row::Kind::submenu)
            openSubmenu(m_hoverRow, false);
        else
            closeSubmenu();
    });
}

PopupMenu::~PopupMenu()
{
    // The deeper levels go first, while this level's own members are still intact.
    m_submenu.reset();
    if (!m_parentMenu)
        qApp->removeEventFilter(this);
}

PopupMenu* PopupMenu::root()
{
    PopupMenu* level = this;
    while (level->m_parentMenu)
        level = level->m_parentMenu;
    return level;
}

// A closed submenu stays allocated, so a non-null m_submenu doesn't mean that one is open; this
// gives null for a closed one.
PopupMenu* PopupMenu::submenu() const
{
    return m_submenu && m_submenu->m_open ? m_submenu.get() : nullptr;
}

// Starts at the root whichever level it is called on, so the answer is the same throughout the
// chain.
PopupMenu* PopupMenu::deepest()
{
    PopupMenu* level = root();
    while (PopupMenu* next = level->submenu())
        level = next;
    return level;
}

// Follows m_submenu rather than submenu(), so a closed level kept for reuse counts too.
bool PopupMenu::isLevel(const QObject* object)
{
    for (PopupMenu* level = root(); level; level = level->m_submenu.get()) {
        if (level == object)
            return true;
    }
    return false;
}

// Searches from the innermost level outward, because a submenu overlaps its menu's edge: a point
// in the shared strip belongs to the submenu.
PopupMenu* PopupMenu::levelAt(const QPoint& globalPos)
{
    for (PopupMenu* level = deepest(); level; level = level->m_parentMenu) {
        if (level->m_open && level->geometry().contains(globalPos))
            return level;
    }
    return nullptr;
}

// Rows span the menu's whole width, so a point beside the highlight still hits its row; the
// padding above the first and below the last gives -1.
int PopupMenu::rowAt(const QPoint& localPos) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (rowRect(i).contains(localPos))
            return i;
    }
    return -1;
}

// Checked against the layout rather than m_rows, which setRows replaces before relayout runs. An
// index that has no laid-out row gives an empty rectangle.
QRect PopupMenu::rowRect(int index) const
{
    if (index < 0 || index >= m_layout.tops.size())
        return {};
    return QRect(0, m_layout.tops.at(index), m_layout.width, m_layout.heights.at(index));
}

// The rows that lead from the root to this level, outermost first: empty for the root, {3} for the
// submenu of its row 3. It reads m_submenuRow, which closing resets to -1, so take the path before
// the levels close.
QList<int> PopupMenu::path() const
{
    if (!m_parentMenu)
        return {};
    QList<int> indices = m_parentMenu->path();
    indices.append(m_parentMenu->m_submenuRow);
    return indices;
}

// The flag lives on the root alone, so the levels switch together. The walk is repeated here
// because root() isn't const.
bool PopupMenu::showsAlternates() const
{
    const PopupMenu* level = this;
    while (level->m_parentMenu)
        level = level->m_parentMenu;
    return level->m_alternates;
}

QString PopupMenu::shownTitle(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index);
    return showsAlternates() && !row.alternateTitle.isEmpty() ? row.alternateTitle : row.title;
}

void PopupMenu::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    if (m_submenu)
        m_submenu->setDark(dark);
    update();
}

// Works on an open menu too: it carries the highlight over, refreshes or closes an open submenu,
// then measures and places the menu again.
void PopupMenu::setRows(QList<Row> rows)
{
    const int old = m_highlighted;
    const QString oldTitle = old >= 0 && old < m_rows.size() ? m_rows.at(old).title : QString();
    // With no highlight and no submenu both numbers are -1; the first test keeps that from passing
    // as a match.
    const bool submenuWasHighlighted = old >= 0 && old == m_submenuRow;
    m_rows = std::move(rows);

    // The highlight stays on the row of the same title, else on the same place.
    int next = -1;
    // If the highlighted title moves from row 2 to row 3, the highlight follows it to 3. If the
    // title is gone, the highlight stays at 2 when that row can be selected, and is dropped
    // otherwise. Among rows with equal titles the first one gets it.
    if (old >= 0) {
        for (int i = 0; i < m_rows.size() && next < 0; ++i) {
            if (m_rows.at(i).isSelectable() && m_rows.at(i).title == oldTitle)
                next = i;
        }
        if (next < 0 && old < m_rows.size() && m_rows.at(old).isSelectable())
            next = old;
    }
    m_highlighted = next;
    m_hoverRow = -1;
    m_hoverTimer.stop();

    if (submenu()) {
        if (submenuWasHighlighted && next >= 0 && m_rows.at(next).kind == Row::Kind::submenu) {
            m_submenuRow = next;
            // The submenu still places itself by its old anchor here; place() below gives it the
            // new one, once this level has been measured again.
            m_submenu->setRows(m_rows.at(next).children);
        } else {
            closeSubmenu();
        }
    }
    relayout();
    if (m_open) {
        place();
        tellAccessibility(QAccessible::ObjectReorder);
    }
    update();
}

// Fills m_layout from m_rows, and has to run after the rows change and before place, which takes
// the window's size from it. The check, symbol, shortcut and arrow columns get room only if some
// row uses them, and then the titles of the other items line up with that row's.
void PopupMenu::relayout()
{
    const QFontMetricsF metrics(QGuiApplication::font());
    const QFontMetricsF headingMetrics(headingFont());
    Layout layout;
    bool checks = false;
    bool symbols = false;
    bool arrows = false;
    int titleWidth = 0;
    int top = framePadding;
    for (const Row& row : std::as_const(m_rows)) {
        int height = itemHeight(metrics);
        switch (row.kind) {
        case Row::Kind::separator:
            height = separatorHeight;
            break;
        case Row::Kind::heading:
            height = std::max(20, qCeil(headingMetrics.height()) + 6);
            titleWidth = std::max(titleWidth, advance(headingMetrics, row.title));
            break;
        case Row::Kind::submenu:
            arrows = true;
            [[fallthrough]];
        case Row::Kind::item:
            checks = checks || row.checked;
            symbols = symbols || !row.symbol.isEmpty();
            // Both titles are measured, so switching to the alternates changes neither the width
            // nor the columns.
            titleWidth = std::max({titleWidth, advance(metrics, row.title),
                                   advance(metrics, row.alternateTitle)});
            if (!row.shortcut.isEmpty())
                layout.shortcutWidth =
                    std::max(layout.shortcutWidth, advance(metrics, row.shortcut));
            break;
        }
        layout.tops.append(top);
        layout.heights.append(height);
        top += height;
    }
    layout.height = top + framePadding;
    // With checks and symbols the titles start at 12 + 18 + 16 + 7 = 53, with neither at 12.
    int left = contentInset + (checks ? checkWidth : 0);
    layout.symbolColumn = left;
    if (symbols)
        left += symbolSize + symbolGap;
    layout.titleLeft = left;
    layout.titleWidth = std::min(titleWidth, widestTitle);
    const int right = (layout.shortcutWidth > 0 ? shortcutGap + layout.shortcutWidth : 0)
        + (arrows ? arrowWidth : 0) + contentInset;
    // A widest title of 100 and no other column make 12 + 100 + 12 = 124, which is raised to 168.
    layout.width = std::max(narrowest, layout.titleLeft + layout.titleWidth + right);
    m_layout = layout;
}

QRect PopupMenu::placement(const QSize& size, const QPoint& at, const QRect& screen)
{
    // QRect's right() and bottom() are the last pixels inside, while fit expects the end just past
    // them, hence the 1 added.
    return QRect(fit(at.x(), size.width(), screen.left(), screen.right() + 1),
                 fit(at.y(), size.height(), screen.top(), screen.bottom() + 1), size.width(),
                 size.height());
}

QRect PopupMenu::submenuPlacement(const QSize& size, const QRect& row, const QRect& screen)
{
    // The submenu's first row lines up with its row, and it overlaps its menu's edge a little.
    constexpr int overlap = 3;
    // A row ending at pixel 299 puts the submenu at 300 - 3 = 297. If it would run off the screen
    // there, it goes to the row's left, and if that fails too, against the screen's right edge.
    int x = row.right() + 1 - overlap;
    if (x + size.width() > screen.right() + 1) {
        x = row.left() - size.width() + overlap;
        if (x < screen.left())
            x = std::max(screen.left(), screen.right() + 1 - size.width());
    }
    int y = row.top() - framePadding;
    if (y + size.height() > screen.bottom() + 1)
        y = screen.bottom() + 1 - size.height();
    // Done last, so a submenu taller than the screen keeps its top in view and loses its bottom.
    y = std::max(y, screen.top());
    return QRect(x, y, size.width(), size.height());
}

void PopupMenu::place()
{
    const QSize size(m_layout.width, m_layout.height);
    // The anchor decides which screen is used, as the window itself may still stand on another
    // from its last opening.
    const QPoint probe = m_parentMenu ? m_anchorRow.center() : m_anchor;
    QScreen* screen = QGuiApplication::screenAt(probe);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && screen != this->screen())
        setScreen(screen);
    // The part of the screen that panels leave free: a menu opened from the dock stands above it.
    const QRect area = screen ? screen->availableGeometry() : QRect(probe, size);
    setGeometry(m_parentMenu ? submenuPlacement(size, m_anchorRow, area)
                             : placement(size, m_anchor, area));
    // An open submenu hangs on this window, so its anchor row is turned into global coordinates
    // again, and its own place carries the change to deeper levels.
    if (PopupMenu* sub = submenu()) {
        sub->m_anchorRow = rowRect(m_submenuRow).translated(geometry().topLeft());
        sub->place();
    }
}

// Opens the root, or moves and resets it if it is open already. On a submenu it does nothing:
// those open through openSubmenu.
void PopupMenu::popup(const QPoint& globalPos)
{
    if (m_parentMenu)
        return;
    // Sent before anything is measured, so a slot called directly can still set the rows to show.
    Q_EMIT aboutToShow();
    closeSubmenu();
    m_anchor = globalPos;
    // The real pointer position, which may differ from globalPos; handleMouse measures from here
    // whether the pointer has been dragged.
    m_openedAt = QCursor::pos();
    m_pointerMoved = false;
    m_pressedInside = false;
    m_highlighted = -1;
    m_hoverRow = -1;
    m_hoverTimer.stop();
    // Alt may be down already, in which case no key press will come to report it.
    setAlternates(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    relayout();
    const bool wasOpen = m_open;
    // Set before show, since an expose event may ask for the grab and grabInput turns away a level
    // that isn't open.
    m_open = true;
    place();
    if (wasOpen) {
        raise();
    } else {
        // Paired with the removal in hideEvent, so it is done just on the way from closed to open.
        qApp->installEventFilter(this);
        show();
        tellAccessibility(QAccessible::PopupMenuStart);
    }
    m_grabTries = 0;
    grabInput();
    update();
}

// Hiding the root is enough: its hideEvent closes its submenu, whose hideEvent does the same
// further down.
void PopupMenu::dismiss()
{
    PopupMenu* top = root();
    if (top->m_open)
        top->hide();
}

// May run from a retry timer after the level has closed or opened a submenu, and the first test
// then ends the retries. A level that opens or gets its grab back sets m_grabTries to 0
// beforehand.
void PopupMenu::grabInput()
{
    // The innermost level holds the pointer and the keyboard.
    if (!m_open || submenu())
        return;
    // Only X11 has grabs here: elsewhere (offscreen) the keys and the pointer come as they are.
    static const bool grabs = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!grabs)
        return;
    m_grabbed = setKeyboardGrabEnabled(true) && setMouseGrabEnabled(true);
    // The server refuses a grab until the window is viewable; it is in a moment.
    if (!m_grabbed && ++m_grabTries < 25)
        QTimer::singleShot(20, this, &PopupMenu::grabInput);
}

void PopupMenu::exposeEvent(QExposeEvent* event)
{
    QRasterWindow::exposeEvent(event);
    if (isExposed() && !m_grabbed)
        grabInput();
}

// Undoes what popup or openSubmenu set up, however the window came to be hidden, so the work of
// closing belongs here and not in dismiss.
void PopupMenu::hideEvent(QHideEvent* event)
{
    if (m_open)
        tellAccessibility(QAccessible::PopupMenuEnd);
    // Cleared before closeSubmenu, whose call to grabInput would otherwise take the pointer and
    // keyboard back for a level that is closing.
    m_open = false;
    closeSubmenu();
    m_hoverTimer.stop();
    if (m_grabbed) {
        setKeyboardGrabEnabled(false);
        setMouseGrabEnabled(false);
        m_grabbed = false;
    }
    m_highlighted = -1;
    if (!m_parentMenu) {
        qApp->removeEventFilter(this);
        m_pressedInside = false;
        Q_EMIT aboutToHide();
    }
    QRasterWindow::hideEvent(event);
}

// An index of -1 clears the highlight. The row's index also serves as the accessible child's
// index, and a cleared highlight sends no focus event.
void PopupMenu::setHighlighted(int index)
{
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    update();
    if (index >= 0 && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

void PopupMenu::tellAccessibility(QAccessible::Event kind)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, kind);
    QAccessible::updateAccessibility(&event);
}

// Skips rows that can't be selected and wraps at the ends. With no highlight, Down starts at the
// first row and Up at the last. If no row can be selected, the loop ends after one round and the
// highlight stays as it was.
void PopupMenu::moveHighlight(int step)
{
    const int count = int(m_rows.size());
    int index = m_highlighted;
    for (int tries = 0; tries < count; ++tries) {
        // Among 5 rows, up from 0 gives (0 - 1 + 5) % 5 = 4; without the added count the remainder
        // would be negative.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (m_rows.at(index).isSelectable()) {
            setHighlighted(index);
            return;
        }
    }
}

void PopupMenu::openSubmenu(int index, bool highlightFirst)
{
    if (index < 0 || index >= m_rows.size() || m_rows.at(index).kind != Row::Kind::submenu
        || !m_rows.at(index).isSelectable() || m_rows.at(index).children.isEmpty())
        return;
    setHighlighted(index);
    // The submenu is open already: a request for its first row moves the highlight in, unless it
    // has one.
    if (PopupMenu* open = submenu(); open && m_submenuRow == index) {
        if (highlightFirst && open->m_highlighted < 0)
            open->moveHighlight(1);
        return;
    }
    // Puts away another row's submenu; its window is then filled with the new rows instead of
    // being made afresh.
    closeSubmenu();
    if (!m_submenu)
        m_submenu.reset(new PopupMenu(this));
    PopupMenu& sub = *m_submenu;
    sub.setDark(m_dark);
    sub.m_highlighted = -1;
    // The submenu is still closed here, so setRows measures it without placing it; that waits
    // until its anchor is known.
    sub.setRows(m_rows.at(index).children);
    // Has to follow closeSubmenu, which resets it to -1. The submenu's path() depends on it.
    m_submenuRow = index;
    sub.m_anchorRow = rowRect(index).translated(geometry().topLeft());
    sub.m_open = true;
    sub.place();
    sub.show();
    sub.tellAccessibility(QAccessible::PopupMenuStart);
    if (highlightFirst)
        sub.moveHighlight(1);
    sub.m_grabTries = 0;
    sub.grabInput();
}

void PopupMenu::closeSubmenu()
{
    const bool wasOpen = submenu() != nullptr;
    m_submenuRow = -1;
    if (!wasOpen)
        return;
    // The submenu's hideEvent closes the levels below it and lets go of its grab, which this
    // level, now the innermost, then asks for again.
    m_submenu->hide();
    m_grabTries = 0;
    grabInput();
}

// The way in for keys: a submenu opens with its first selectable row highlighted, whereas the
// mouse opens it without a highlight.
void PopupMenu::choose(int index)
{
    if (index < 0 || index >= m_rows.size() || !m_rows.at(index).isSelectable())
        return;
    if (m_rows.at(index).kind == Row::Kind::submenu)
        openSubmenu(index, true);
    else
        run(index);
}

// The order is fixed: the menu closes, then triggered is sent, then the action runs. The action
// therefore starts with the grabs released and may open windows or another menu.
void PopupMenu::run(int index)
{
    // Everything the work needs is copied first: it may change or end this menu.
    PopupMenu* top = root();
    const Row& row = m_rows.at(index);
    QList<int> where = path();
    where.append(index);
    // An alternate action is taken only while the alternates show and the row has one; otherwise
    // the plain action stands in.
    const std::function<void()> work =
        top->m_alternates && row.alternateAction ? row.alternateAction : row.action;
    // A slot of aboutToHide or triggered may delete the menu. The guard covers the signal, and the
    // copied action needs no member, so it runs even if the menu is gone.
    const QPointer<PopupMenu> guard(top);
    top->dismiss();
    if (guard)
        Q_EMIT guard->triggered(where);
    if (work)
        work();
}

void PopupMenu::setAlternates(bool shown)
{
    PopupMenu* top = root();
    if (top->m_alternates == shown)
        return;
    // Repainting is enough here, because relayout has already made room for both titles.
    top->m_alternates = shown;
    for (PopupMenu* level = top; level; level = level->m_submenu.get())
        level->update();
}

// Called on the deepest open level. Left closes that level if it is a submenu and does nothing at
// the root; Escape also goes back one level, and at the root ends the menu.
void PopupMenu::handleKey(QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
        moveHighlight(-1);
        break;
    case Qt::Key_Down:
        moveHighlight(1);
        break;
    case Qt::Key_Right:
        if (m_highlighted >= 0 && m_rows.at(m_highlighted).kind == Row::Kind::submenu)
            openSubmenu(m_highlighted, true);
        break;
    case Qt::Key_Left:
        if (m_parentMenu)
            m_parentMenu->closeSubmenu();
        break;
    case Qt::Key_Escape:
        if (m_parentMenu)
            m_parentMenu->closeSubmenu();
        else
            dismiss();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_highlighted >= 0)
            choose(m_highlighted); // may end this menu: nothing after it
        break;
    default:
        event.ignore();
        break;
    }
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    // The root's onKeyPress, if set, sees a key before the menu does, Alt included, and returning
    // true keeps it from the menu.
    PopupMenu* top = root();
    if (top->onKeyPress && top->onKeyPress(*event))
        return;
    if (event->key() == Qt::Key_Alt) {
        setAlternates(true);
        return;
    }
    top->deepest()->handleKey(*event);
}

void PopupMenu::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt)
        setAlternates(false);
}

// A level that holds the grab also gets events that happen over other levels or outside the menu,
// so the root is handed the global position and finds the level itself.
void PopupMenu::mousePressEvent(QMouseEvent* event)
{
    root()->handleMouse(QEvent::MouseButtonPress, event->globalPosition().toPoint());
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event)
{
    root()->handleMouse(QEvent::MouseMove, event->globalPosition().toPoint());
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event)
{
    root()->handleMouse(QEvent::MouseButtonRelease, event->globalPosition().toPoint());
}

// Called on the level under the pointer, with -1 for no row; a row that can't be selected is
// treated as none.
void PopupMenu::hoverRow(int index)
{
    if (index >= 0 && !m_rows.at(index).isSelectable())
        index = -1;
    // The levels above keep the row of their open submenu.
    for (PopupMenu* level = m_parentMenu; level; level = level->m_parentMenu) {
        level->m_hoverTimer.stop();
        level->setHighlighted(level->m_submenuRow);
    }
    if (index < 0) {
        m_hoverTimer.stop();
        // While a submenu is open its row stays lit, even as the pointer crosses a separator or
        // leaves the menu.
        setHighlighted(submenu() ? m_submenuRow : -1);
        return;
    }
    // With no submenu open, moves within the lit row return here and don't restart the timer, so a
    // slowly moving pointer still opens a submenu after 200 ms. With another row's submenu open
    // they do restart it, and that submenu closes only once the pointer rests.
    if (index == m_highlighted && (index == m_submenuRow || !submenu()))
        return;
    setHighlighted(index);
    m_hoverRow = index;
    if (m_rows.at(index).kind == Row::Kind::submenu || submenu())
        m_hoverTimer.start();
}

// Called on the root, which keeps the press and drag state for the whole chain.
void PopupMenu::handleMouse(QEvent::Type type, const QPoint& globalPos)
{
    PopupMenu* target = levelAt(globalPos);
    const int index = target ? target->rowAt(target->mapFromGlobal(globalPos)) : -1;
    // The two distances are added: 3 across and 2 down make 5, past the limit of 4. The flag then
    // stays set until the next popup, so returning to the start still counts as a drag.
    if ((globalPos - m_openedAt).manhattanLength() > dragDistance)
        m_pointerMoved = true;
    switch (type) {
    case QEvent::MouseMove:
        if (target)
            target->hoverRow(index);
        else
            deepest()->hoverRow(-1);
        return;
    case QEvent::MouseButtonPress:
        if (!target) {
            dismiss();
            return;
        }
        // Lets a plain click choose a row on its release, though the pointer hasn't moved since
        // the menu opened.
        m_pressedInside = true;
        target->hoverRow(index);
        if (index >= 0 && target->m_rows.at(index).kind == Row::Kind::submenu)
            target->openSubmenu(index, false);
        return;
    case QEvent::MouseButtonRelease: {
        // The release of the press that opened the menu chooses nothing unless the pointer
        // went somewhere first; released outside after that, it closes the menu.
        const bool pressedInside = m_pressedInside;
        m_pressedInside = false;
        if (!target) {
            // A press that began inside the menu and ends outside it leaves the menu open.
            if (!pressedInside && m_pointerMoved)
                dismiss();
            return;
        }
        // The test for a negative index comes before the lookup: a release on the frame's padding
        // has a level but no row.
        if (!(pressedInside || m_pointerMoved) || index < 0
            || !target->m_rows.at(index).isSelectable())
            return;
        if (target->m_rows.at(index).kind == Row::Kind::submenu)
            target->openSubmenu(index, false);
        else
            target->run(index); // may end this menu: nothing after it
        return;
    }
    default:
        return;
    }
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application while the menu is open: keys and presses meant for the
    // program's other windows come here.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    // The levels handle their own events. This test also ends a loop: sendEvent below passes
    // through this same filter again, with the root as the watched object.
    if (!m_open || !watched->isWindowType() || isLevel(watched))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The menu has the keys: no shortcut of another window runs.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QGuiApplication::sendEvent(this, event);
        return true;
    case QEvent::MouseButtonRelease:
        // The window keeps its release, which ends the press that may have opened the menu.
        handleMouse(QEvent::MouseButtonRelease,
                    static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    default:
        // A press elsewhere closes the menu and goes no further.
        handleMouse(QEvent::MouseButtonPress,
                    static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
}

// Draws from m_layout without measuring the rows again, so relayout must have run since they last
// changed.
void PopupMenu::paintEvent(QPaintEvent*)
{
    const Colors& palette = colors(m_dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect frame(0, 0, width(), height());
    painter.fillRect(frame, palette.background);

    const QFont font = QGuiApplication::font();
    const QFont heading = headingFont();
    const QFontMetrics metrics(font);
    const qreal ratio = devicePixelRatio();
    // Mirrors the right side of relayout: shortcuts end before the arrow column, which exists if
    // some row has a submenu.
    const int shortcutRight = m_layout.width - contentInset
        - (std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [](const Row& row) { return row.kind == Row::Kind::submenu; })
               ? arrowWidth
               : 0);

    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        const QRect box = rowRect(i);
        if (box.isEmpty())
            continue;
        if (row.kind == Row::Kind::separator) {
            const qreal y = box.top() + box.height() / 2.0;
            painter.setPen(QPen(palette.separator, 1));
            // In a menu 200 wide the line runs from 10 to 199 - 12 + 3 = 190, which leaves 10 on
            // both sides.
            painter.drawLine(QPointF(contentInset - 2, y), QPointF(box.right() - contentInset + 3, y));
            continue;
        }
        const QRect textBox(m_layout.titleLeft, box.top(), m_layout.titleWidth, box.height());
        if (row.kind == Row::Kind::heading) {
            painter.setFont(heading);
            painter.setPen(palette.secondary);
            const QFontMetrics headingMetrics(heading);
            // Headings start at the content inset and not in the title column, so they stand left
            // of titles that are shifted by checks or symbols.
            painter.drawText(QRect(contentInset, box.top(), m_layout.width - 2 * contentInset,
                                   box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             headingMetrics.elidedText(row.title, Qt::ElideMiddle,
                                                       m_layout.width - 2 * contentInset));
            continue;
        }
        const bool lit = i == m_highlighted && row.isSelectable();
        if (lit) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.highlight);
            painter.drawRoundedRect(QRectF(box.adjusted(highlightInset, 0, -highlightInset, 0)), 4, 4);
        }
        const QColor ink = lit ? palette.highlightText : row.enabled ? palette.text : palette.disabled;
        if (row.checked)
            drawCheck(painter,
                      QRectF(contentInset - 2, box.center().y() - 6.5, 13, 13), ink);
        if (!row.symbol.isEmpty()) {
            // Rendered in device pixels and then marked with the ratio: at 1.5 the image is 24
            // pixels wide and still covers 16 units, without being scaled.
            QImage symbol = SymbolGlyphs::image(row.symbol, qRound(symbolSize * ratio), ink);
            symbol.setDevicePixelRatio(ratio);
            painter.drawImage(QPointF(m_layout.symbolColumn,
                                      box.top() + (box.height() - symbolSize) / 2.0),
                              symbol);
        }
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(shownTitle(i), Qt::ElideMiddle, m_layout.titleWidth));
        if (!row.shortcut.isEmpty()) {
            painter.setPen(lit ? palette.highlightText : row.enabled ? palette.secondary : palette.disabled);
            painter.drawText(QRect(textBox.right(), box.top(), shortcutRight - textBox.right(),
                                   box.height()),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.shortcut);
        }
        if (row.kind == Row::Kind::submenu)
            drawArrow(painter,
                      QRectF(m_layout.width - contentInset - arrowWidth, box.top(), arrowWidth,
                             box.height()),
                      ink);
    }

    // Drawn last so that no row covers it, and without antialiasing so that the line stays sharp.
    // drawRect reaches one pixel past the rectangle's width and height, hence the rectangle one
    // smaller.
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}
