/*
 * Owns the window behind the desktop cards and decides where it stands, when its view is made and
 * when it shows. reposition() follows the displays and the store's choice, and makeContent()
 * builds the view once some mode has a widget. The view reports its card rectangles through a
 * property; readCardAreas() passes them to the windowing layer as input and drawing areas. These
 * paths end in updateShown(), which alone shows or hides the window.
 */
#include "Pelorin/UI/Widgets/DesktopWidgetsPanel.h"

#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/Platform/ScreenInfo.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

DesktopWidgetsPanel::DesktopWidgetsPanel(ScreenSource& screens,
                                         PanelWindowing& windowing, DesktopWidgets& store,
                                         Content content, QObject* parent)
    : QObject(parent),
      m_screens(screens),
      m_windowing(windowing),
      m_store(store),
      m_window(std::make_unique<QQuickWindow>())
{
    m_window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                       | Qt::WindowDoesNotAcceptFocus);
    m_window->setColor(Qt::transparent);
    m_window->setTitle(QStringLiteral("Pelorin Desktop Widgets"));
    m_window->setObjectName(QStringLiteral("DesktopWidgetsPanel"));
    m_windowing.prepare(*m_window, PanelWindowing::belowWindowsLevel, false, true);
    // Nothing takes clicks or shows until the view tells where its cards are.
    m_windowing.setInputRegions(*m_window, {});
    m_windowing.setDrawnAreas(*m_window, {});
    // With threaded rendering this signal comes from the render thread; having this object as the
    // context brings the call back to the object's own thread.
    connect(m_window.get(), &QQuickWindow::frameSwapped, this,
            [this] { m_windowing.framePresented(*m_window); });

    // The view is made once the desktop first holds a widget of any mode: until then there is
    // nothing it could show.
    m_makeContent = std::move(content);
    connect(&m_store, &DesktopWidgets::itemsChanged, this, &DesktopWidgetsPanel::makeContent);
    connect(&m_screens, &ScreenSource::screensChanged, this, &DesktopWidgetsPanel::reposition);
    connect(&m_store, &DesktopWidgets::displayChanged, this, &DesktopWidgetsPanel::reposition);
    // The frame has to be known before the view is made, since makeContent() sizes the view from
    // it. Both are called here because the store may already hold widgets, and the signals tell
    // only of later changes.
    reposition();
    makeContent();
}

void DesktopWidgetsPanel::makeContent()
{
    // The factory is emptied when used, so later list changes end here.
    if (m_content || !m_makeContent)
        return;
    const QHash<QString, QList<WidgetItem>>& items = m_store.items();
    if (std::none_of(items.cbegin(), items.cend(), [](const QList<WidgetItem>& list) { return !list.isEmpty(); }))
        return;
    // The factory is cleared before it runs, so it is called once at most, even if it returns
    // nothing or the store changes while it runs.
    m_content = std::exchange(m_makeContent, nullptr)();
    if (!m_content)
        return;
    // The item parent makes the view draw in the window; the object parent makes the window delete
    // it.
    m_content->setParentItem(m_window->contentItem());
    m_content->setParent(m_window.get());
    sizeContent();
    // A view without this property is never connected and reports no areas, so the window stays
    // hidden.
    QQmlProperty areas(m_content, QStringLiteral("cardAreas"));
    if (areas.isValid())
        areas.connectNotifySignal(this, SLOT(readCardAreas()));
    // The notify signal covers only later changes, so the areas the view starts with are read
    // here.
    readCardAreas();
}

DesktopWidgetsPanel::~DesktopWidgetsPanel() = default;

void DesktopWidgetsPanel::reposition()
{
    const QList<ScreenInfo> screens = m_screens.screens();
    // Without displays the window keeps the frame it had.
    if (screens.isEmpty())
        return;
    const std::optional<quint32> wanted = m_store.display();
    // This points into the local list and must not outlive it. The first display stays chosen when
    // the wanted one is not found.
    const ScreenInfo* chosen = &screens.first();
    if (wanted) {
        for (const ScreenInfo& screen : screens) {
            if (screen.displayID == wanted) {
                chosen = &screen;
                break;
            }
        }
    }
    if (chosen->visibleFrame == m_frame)
        return;
    m_frame = chosen->visibleFrame;
    // The windowing layer is told of the new size before the window takes it. The rounded-out
    // rectangle is used here and in sizeContent(), so window and view agree on whole pixels.
    m_windowing.willResize(*m_window, m_frame.toAlignedRect().size());
    m_window->setGeometry(m_frame.toAlignedRect());
    sizeContent();
    updateShown();
}

void DesktopWidgetsPanel::sizeContent()
{
    // From the frame, not from the window's root item: a window not yet on screen has had no
    // resize, and the view would lay its cards out in a panel of no size.
    if (m_content)
        m_content->setSize(m_frame.toAlignedRect().size());
}

void DesktopWidgetsPanel::setLifted(bool lifted)
{
    m_windowing.setLifted(*m_window, lifted);
}

void DesktopWidgetsPanel::orderFrontRegardless()
{
    // The wish is remembered: if there are no cards yet, the window appears when the first areas
    // arrive.
    m_wantsShown = true;
    updateShown();
}

bool DesktopWidgetsPanel::isShown() const
{
    return m_window->isVisible();
}

void DesktopWidgetsPanel::readCardAreas()
{
    QList<QRectF> areas;
    if (m_content) {
        const QVariantList list = m_content->property("cardAreas").toList();
        for (const QVariant& area : list) {
            const QRectF rect = area.toRectF();
            if (!rect.isEmpty())
                areas.append(rect);
        }
    }
    const double radius = m_content ? m_content->property("cardRadius").toDouble() : 0;
    if (areas == m_cardAreas)
        return;
    m_cardAreas = areas;
    QList<PanelWindowing::DrawnArea> drawn;
    for (const QRectF& area : std::as_const(areas))
        drawn.append({area, radius});
    // The regions are set before the window can appear, so it takes clicks only on its cards from
    // the start.
    m_windowing.setInputRegions(*m_window, areas);
    m_windowing.setDrawnAreas(*m_window, drawn);
    updateShown();
}

void DesktopWidgetsPanel::updateShown()
{
    const bool shown = m_wantsShown && !m_cardAreas.isEmpty() && !m_frame.isEmpty();
    // A window already on screen is not ordered to the front again when its cards change.
    if (shown == m_window->isVisible())
        return;
    if (shown)
        m_windowing.orderFront(*m_window);
    else
        m_window->hide();
}
