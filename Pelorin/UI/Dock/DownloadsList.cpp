/*
 * Shows the Downloads tile's entries in a frameless popup window whose contents are built and
 * placed by hand. The tile model holds the state: its signals lead to followShown() for showing
 * and hiding, followTile() for rebuilding the rows and the note, and restyle() for the colours.
 * Clicks, Escape and the loss of activation go back to the tile, and the window hides once the
 * tile no longer reports showing(). relayout() stacks the parts downwards and derives the window's
 * height from them. Apart from this, hovering a row sets m_tipRow and starts a timer that shows
 * the row's whole name.
 */
#include "Pelorin/UI/Dock/DownloadsList.h"

#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadRow.h"
#include "Pelorin/UI/Dock/DownloadsTileModel.h"
#include "Pelorin/UI/Kit/LinkLabel.h"
#include "Pelorin/UI/Kit/QuickWindowAccessible.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/ScrollArea.h"
#include "Pelorin/UI/Kit/TextLabel.h"
#include "Pelorin/UI/Windowing/PopupWindowing.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal margin = 12;
constexpr qreal spacing = 8;
constexpr qreal rowSpacing = 2;
constexpr qreal notePadding = 8;
// The whole name's box: its padding, its distance from the row and the window's edges.
constexpr qreal tipPadding = 6;
constexpr qreal tipGap = 3;
constexpr qreal tipMargin = 6;

} // namespace

DownloadsList::DownloadsList(QWindow* transientParent)
    : m_windowing(new PopupWindowing(this)),
      m_ground(new RoundedLayers(contentItem())),
      m_heading(new TextLabel(contentItem())),
      m_openButton(new LinkLabel(contentItem())),
      m_scroller(new ScrollArea(contentItem())),
      m_note(new TextLabel(contentItem()))
{
    static const bool accessible = (QuickWindowAccessible::install(staticMetaObject), true);
    Q_UNUSED(accessible)
    setTransientParent(transientParent);
    setFlags(Qt::Tool | Qt::FramelessWindowHint);
    setTitle(tr("Downloads"));
    setColor(Qt::transparent);
    setWidth(listWidth);

    m_ground->setObjectName(QStringLiteral("downloadsList"));
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setText(tr("Downloads"));
    m_heading->setPixelSize(13);
    m_heading->setWeight(QFont::DemiBold);
    m_openButton->setObjectName(QStringLiteral("openInFileManager"));
    m_openButton->setText(tr("Open in File Manager"));
    m_openButton->setPixelSize(12);
    connect(m_openButton, &LinkLabel::clicked, this, [this] {
        if (m_tile)
            m_tile->openInFileManager();
    });
    m_scroller->setObjectName(QStringLiteral("downloadRows"));
    m_scroller->setVisible(false);
    m_note->setObjectName(QStringLiteral("downloadsNote"));
    m_note->setPixelSize(12);
    m_note->setWrap(true);
    m_note->setVisible(false);
    // The window's height depends on the note's, so a note that grows or shrinks has to lay the
    // window out again.
    connect(m_note, &QQuickItem::implicitHeightChanged, this, &DownloadsList::relayout);

    m_tipDelay.setSingleShot(true);
    m_tipDelay.setInterval(tipDelayMsecs);
    connect(&m_tipDelay, &QTimer::timeout, this, &DownloadsList::showTip);

    m_windowing->setWindow(this);
    m_windowing->setKeyable(true);
    m_windowing->setCornerRadius(cornerRadius());
    connect(m_windowing, &PopupWindowing::compositingChanged, this, &DownloadsList::restyle);
    connect(this, &QWindow::activeChanged, this, &DownloadsList::followActive);
    // Only the width triggers a layout here: the height is relayout()'s own result.
    connect(this, &QWindow::widthChanged, this, &DownloadsList::relayout);
    restyle();
    relayout();
}

DownloadsList::~DownloadsList() = default;

DockViewModel* DownloadsList::dock() const
{
    return qobject_cast<DockViewModel*>(m_windowing->place());
}

void DownloadsList::setDock(DockViewModel* dock)
{
    if (dock == this->dock())
        return;
    m_windowing->setPlace(dock);
    Q_EMIT dockChanged();
}

DownloadsTileModel* DownloadsList::tile() const
{
    return m_tile;
}

void DownloadsList::setTile(DownloadsTileModel* tile)
{
    if (tile == m_tile)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_tileConnections))
        disconnect(connection);
    m_tileConnections.clear();
    m_tile = tile;
    if (tile) {
        m_tileConnections << connect(tile, &DownloadsTileModel::showingChanged, this,
                                     &DownloadsList::followShown)
                          << connect(tile, &DownloadsTileModel::listChanged, this,
                                     &DownloadsList::followTile)
                          << connect(tile, &DownloadsTileModel::systemIsDarkChanged, this,
                                     &DownloadsList::restyle);
    }
    Q_EMIT tileChanged();
    // Colours come first, since new rows take m_dark as they are made, and showing comes last, so
    // the window appears with its rows and height in place. With a null tile the same calls empty
    // the list and hide it.
    restyle();
    followTile();
    followShown();
}

// The same values DownloadRow::restyle() gives a row's name, as secondaryInk() has those of its
// date. Change them in both places, or the heading and note no longer match the rows.
QColor DownloadsList::ink() const
{
    return m_dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.88);
}

QColor DownloadsList::secondaryInk() const
{
    return m_dark ? QColor::fromRgbF(1, 1, 1, 0.6) : QColor::fromRgbF(0, 0, 0, 0.55);
}

void DownloadsList::followShown()
{
    const bool shown = m_tile && m_tile->showing();
    if (shown == m_shown)
        return;
    // Set before the window is hidden: hiding it ends its activation, and followActive() must then
    // find m_shown false, or it would report a dismissal for a close the tile already knows of.
    m_shown = shown;
    Q_EMIT shownChanged();
    if (!shown) {
        m_tipRow = nullptr;
        followTip();
    }
    if (shown)
        Q_EMIT aboutToShow();
    m_windowing->setShown(shown);
    // The list has to be active for Escape to reach it and for a later loss of activation to close
    // it.
    if (shown)
        requestActivate();
}

void DownloadsList::followActive()
{
    // The pointer went elsewhere: the list closes.
    if (!isActive() && m_shown && m_tile)
        m_tile->dismissed();
}

void DownloadsList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_tile) {
        m_tile->close();
        event->accept();
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

void DownloadsList::followTile()
{
    remakeRows();
    m_note->setText(m_tile ? m_tile->bodyText() : QString());
    m_note->setVisible(!m_note->text().isEmpty());
    relayout();
}

void DownloadsList::remakeRows()
{
    // The old rows are about to go, so the tip lets go of its row and its timer stops first.
    m_tipRow = nullptr;
    followTip();
    for (DownloadRow* row : std::as_const(m_rows)) {
        // A row may be the one whose click closed the list.
        row->setVisible(false);
        row->setParentItem(nullptr);
        // The clicked signal of that row may still be on the call stack; a plain delete would
        // return into a destroyed object.
        row->deleteLater();
    }
    m_rows.clear();
    const QVariantList entries = m_tile ? m_tile->rows() : QVariantList();
    for (int index = 0; index < entries.size(); ++index) {
        auto* row = new DownloadRow(entries.at(index).toMap(), m_scroller->content());
        row->setDark(m_dark);
        row->compositing = [windowing = QPointer<PopupWindowing>(m_windowing)] {
            return windowing && windowing->compositing();
        };
        // The index is the entry's place in the list these rows were made from. It stays right
        // because listChanged remakes every row.
        connect(row, &DownloadRow::clicked, this, [this, index] {
            if (m_tile)
                m_tile->openEntry(index);
        });
        // If entering the next row is reported before leaving the last one, the leave finds
        // another row in m_tipRow and doesn't clear it.
        connect(row, &DownloadRow::hoveredChanged, this, [this, row] {
            if (row->hovered())
                m_tipRow = row;
            else if (m_tipRow == row)
                m_tipRow = nullptr;
            followTip();
        });
        connect(row, &DownloadRow::pressedChanged, this, &DownloadsList::followTip);
        m_rows.append(row);
    }
    m_scroller->setContentY(0);
}

// Works downwards, y being the bottom of what is placed so far. With a header 16 high and three
// rows of 39, y is 12 + 16 = 28, then 36 after the spacing. The rows take 3 × 39 + 2 × 2 = 121 if
// that is under the cap, so y reaches 157, and without a note the window becomes 157 + 12 = 169
// high. An absent part adds no spacing.
void DownloadsList::relayout()
{
    const qreal inner = width() - 2 * margin;
    m_ground->setSize(QSizeF(width(), height()));

    const qreal header = std::max(m_heading->implicitHeight(), m_openButton->implicitHeight());
    m_heading->setSize(QSizeF(m_heading->implicitWidth(), m_heading->implicitHeight()));
    m_heading->setPosition(QPointF(margin, margin + (header - m_heading->implicitHeight()) / 2));
    // Whole pixels wide, as Qt Quick measures a text's width.
    const qreal linkWidth = std::ceil(m_openButton->implicitWidth());
    m_openButton->setSize(QSizeF(linkWidth, m_openButton->implicitHeight()));
    m_openButton->setPosition(QPointF(margin + inner - linkWidth,
                                      margin + (header - m_openButton->implicitHeight()) / 2));
    qreal y = margin + header;

    qreal rowsHeight = 0;
    for (DownloadRow* row : std::as_const(m_rows)) {
        if (rowsHeight > 0)
            rowsHeight += rowSpacing;
        row->setPosition(QPointF(0, rowsHeight));
        row->setSize(QSizeF(inner, row->implicitHeight()));
        rowsHeight += row->implicitHeight();
    }
    m_scroller->content()->setHeight(rowsHeight);
    m_scroller->setVisible(!m_rows.isEmpty());
    if (!m_rows.isEmpty()) {
        y += spacing;
        m_scroller->setPosition(QPointF(margin, y));
        // The content keeps the rows' full height while the visible part stops at the class's
        // rowsHeight, and the rest scrolls. The name is qualified because the local rowsHeight
        // hides the constant.
        m_scroller->setSize(QSizeF(inner, std::min<qreal>(DownloadsList::rowsHeight, rowsHeight)));
        y += m_scroller->height();
    }

    if (!m_note->text().isEmpty()) {
        y += spacing;
        const qreal noteHeight = m_note->heightForWidth(inner);
        m_note->setPosition(QPointF(margin, y + notePadding));
        m_note->setSize(QSizeF(inner, noteHeight));
        y += noteHeight + 2 * notePadding;
    }
    setHeight(int(y + margin));
    m_ground->setSize(QSizeF(width(), height()));
}

void DownloadsList::restyle()
{
    const bool dark = m_tile && m_tile->systemIsDark();
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT darkChanged();
    }
    // Slightly see-through only where a compositor blends the window, otherwise opaque.
    const qreal alpha = m_windowing->compositing() ? 0.96 : 1;
    RoundedLayers::Layer ground;
    ground.radius = cornerRadius();
    ground.color = dark ? QColor::fromRgbF(0.16, 0.16, 0.17, alpha)
                        : QColor::fromRgbF(0.97, 0.97, 0.97, alpha);
    ground.borderWidth = 1;
    ground.borderColor = dark ? QColor::fromRgbF(1, 1, 1, 0.14) : QColor::fromRgbF(0, 0, 0, 0.14);
    m_ground->setLayers({ground});
    // ink() and secondaryInk() read m_dark, so they are right only after it was updated above.
    m_heading->setColor(ink());
    m_openButton->setColor(dark ? QColor(0x5e, 0xa8, 0xff) : QColor(0x0a, 0x64, 0xd2));
    m_note->setColor(secondaryInk());
    for (DownloadRow* row : std::as_const(m_rows))
        row->setDark(dark);
}

void DownloadsList::followTip()
{
    // The name shows after a rest of the pointer on its row, and goes with the pointer or a
    // press.
    const bool wanted = m_tipRow && m_tipRow->hovered() && !m_tipRow->pressed();
    if (wanted) {
        // start() restarts a running timer, so the delay counts from the latest change. After a
        // press is released on the row, the name comes back after a new delay.
        m_tipDelay.start();
        return;
    }
    m_tipDelay.stop();
    if (m_tip)
        m_tip->setVisible(false);
}

void DownloadsList::showTip()
{
    if (!m_tipRow)
        return;
    if (!m_tip) {
        m_tip = new QQuickItem(contentItem());
        m_tip->setObjectName(QStringLiteral("rowToolTip"));
        m_tip->setZ(10);
        // A shadow a pixel down and right, under a pale box with a dark edge.
        auto* shadow = new RoundedLayers(m_tip);
        RoundedLayers::Layer shade;
        shade.color = QColor(0x76, 0x76, 0x76);
        shadow->setLayers({shade});
        shadow->setOpacity(0.5);
        shadow->setPosition(QPointF(1, 1));
        m_tipGround = new RoundedLayers(m_tip);
        RoundedLayers::Layer box;
        box.color = QColor(0xff, 0xff, 0xdc);
        box.borderColor = Qt::black;
        box.borderWidth = 1;
        m_tipGround->setLayers({box});
        m_tipLabel = new TextLabel(m_tip);
        m_tipLabel->setWrap(true);
        m_tipLabel->setColor(Qt::black);
        m_tipLabel->setPosition(QPointF(tipPadding, tipPadding));
        connect(m_tipGround, &QQuickItem::widthChanged, shadow,
                [shadow, this] { shadow->setSize(m_tipGround->size()); });
        connect(m_tipGround, &QQuickItem::heightChanged, shadow,
                [shadow, this] { shadow->setSize(m_tipGround->size()); });
    }
    m_tipLabel->setText(m_tipRow->name());
    // As wide as the name, within the window's margins, where the name wraps.
    const qreal width =
        std::min(m_tipLabel->implicitWidth() + 2 * tipPadding, this->width() - 2 * tipMargin);
    // In a window 320 wide the box is at most 320 - 12 = 308 and its text 308 - 12 = 296. A longer
    // name wraps, so its height is measured at that width.
    const qreal labelHeight = m_tipLabel->heightForWidth(width - 2 * tipPadding);
    m_tipLabel->setSize(QSizeF(width - 2 * tipPadding, labelHeight));
    const QSizeF size(width, labelHeight + 2 * tipPadding);
    m_tip->setSize(size);
    m_tipGround->setSize(size);

    // Centred above its row, below it where it would leave the window, and within the window.
    const QRectF row = m_tipRow->mapRectToItem(contentItem(), m_tipRow->boundingRect());
    qreal x = row.x() + (row.width() - size.width()) / 2;
    // std::clamp needs an upper bound that is not below the lower one; the max keeps that true
    // when the box is too large for the window.
    x = std::clamp(x, tipMargin, std::max(tipMargin, this->width() - tipMargin - size.width()));
    // For a row from 36 to 75 and a box 28 high this gives 36 - 3 - 28 = 5, less than the margin
    // of 6, so the box goes below the row, at 75 + 3 = 78.
    qreal y = row.top() - tipGap - size.height();
    if (y < tipMargin)
        y = row.bottom() + tipGap;
    y = std::clamp(y, tipMargin, std::max(tipMargin, this->height() - tipMargin - size.height()));
    m_tip->setPosition(QPointF(std::round(x), std::round(y)));
    m_tip->setVisible(true);
}
