#include "Pelorin/UI/Dock/AppButton.h"

#include "Pelorin/UI/Dock/AppButtonDropArea.h"
#include "Pelorin/UI/Dock/AppButtonMenu.h"
#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/UI/Dock/AppDrag.h"
#include "Pelorin/UI/Dock/BadgeLabel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/IconWithDot.h"
#include "Pelorin/UI/Dock/PreviewPopover.h"
#include "Pelorin/UI/Kit/AppIconPicture.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/DockPressStyle.h"
#include "Pelorin/UI/Kit/ItemAccessible.h"
#include "Pelorin/UI/Kit/SpringValue.h"
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QJSValue>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// Scales what the button draws about the side that faces the screen edge, then moves it toward
// the inside of the screen by the launch bounce and the drop nudge.
class AppButton::Motion final : public QQuickTransform {
public:
    using QQuickTransform::QQuickTransform;

    void set(QPointF origin, qreal scale, QPointF offset)
    {
        if (origin == m_origin && scale == m_scale && offset == m_offset)
            return;
        m_origin = origin;
        m_scale = scale;
        m_offset = offset;
        update();
    }
    void applyTo(QMatrix4x4* matrix) const override
    {
        matrix->translate(float(m_offset.x()), float(m_offset.y()));
        matrix->translate(float(m_origin.x()), float(m_origin.y()));
        matrix->scale(float(m_scale), float(m_scale));
        matrix->translate(float(-m_origin.x()), float(-m_origin.y()));
    }

private:
    QPointF m_origin;
    qreal m_scale = 1;
    QPointF m_offset;
};

namespace {

// The launch bounce: up by these fractions of the icon size and back, twice, each leg this long.
struct BounceLeg {
    double height;
    int milliseconds;
};
constexpr BounceLeg bounceLegs[] = {{0.36, 200}, {0, 220}, {0.2, 160}, {0, 180}};

// How far a drag that the button would take nudges the icon inward.
constexpr qreal nudgeDistance = 6;

// `v` moved so that `size` from it lies within `start` and `start + length`, where it fits.
qreal clamp(qreal v, qreal size, qreal start, qreal length)
{
    return std::max(start, std::min(v, start + length - size));
}

// Rounded to the nearest whole pixel, halves upward also below zero.
int roundHalfUp(qreal v)
{
    return int(std::floor(v + 0.5));
}

QStringList stringList(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toStringList();
    return value.toStringList();
}

QAccessibleInterface* appButtonAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(AppButton::staticMetaObject.className()))
        return nullptr;
    auto* button = static_cast<AppButton*>(object);
    AppButtonModel* model = button->model();
    ButtonAccessible::Button described;
    described.name = [model] { return model->helpText(); };
    described.description = [model] { return model->accessibleHint(); };
    described.isDown = [button] { return button->isPressedDown(); };
    described.press = [model] { model->click(0); };
    // The scroll gesture's two actions: show all windows, hide.
    described.scrollUp = [model] { model->showAllWindows(); };
    described.scrollDown = [model] { model->hideApp(); };
    return new ButtonAccessible(button, std::move(described));
}

} // namespace

AppButton::AppButton(QQuickItem* parent)
    : QQuickItem(parent)
    , m_model(new AppButtonModel(this))
    , m_drag(new AppDrag(this))
    , m_press(new DockPressStyle(this))
    , m_stack(new IconWithDot(m_press))
    , m_picture(new AppIconPicture(m_stack->iconSlot()))
    , m_dropArea(new AppButtonDropArea(this))
    , m_menu(new AppButtonMenu(this))
    , m_motion(new Motion(this))
    , m_shownScale(new SpringValue(1, {0.28, 0.72, 0.01}, this))
    , m_nudge(new SpringValue(0, {0.25, 1, 0.01}, this))
{
    static const bool accessible = (QAccessible::installFactory(&appButtonAccessible), true);
    Q_UNUSED(accessible)
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);

    m_model->setObjectName(QStringLiteral("appButtonModel"));
    m_picture->setObjectName(QStringLiteral("iconPicture"));
    m_dropArea->setObjectName(QStringLiteral("dropArea"));
    // The icon, dot and badge only draw, and the menu takes no input of its own: Qt Quick looks
    // through every enabled item on each pointer move, so these stay out of that walk.
    m_press->setEnabled(false);
    m_menu->setEnabled(false);
    m_motion->appendToItem(m_press);

    connect(m_model, &AppButtonModel::runningChanged, this,
            [this] { m_stack->setShowsDot(m_model->running()); });
    connect(m_model, &AppButtonModel::iconChanged, this, &AppButton::restyle);
    connect(m_model, &AppButtonModel::dimmedChanged, this, &AppButton::restyle);
    connect(m_press, &DockPressStyle::brightnessChanged, this, &AppButton::restyle);
    connect(m_model, &AppButtonModel::scaleChanged, this, &AppButton::followScale);
    connect(m_model, &AppButtonModel::launchesChanged, this, &AppButton::bounce);
    connect(m_model, &AppButtonModel::hoveringChanged, this, &AppButton::followHovering);
    connect(m_model, &AppButtonModel::showingPreviewsChanged, this, &AppButton::followPreviews);
    connect(m_model, &AppButtonModel::showNameChanged, this, [this] {
        if (m_nameWindow)
            m_nameWindow->setShown(m_model->nameVisible());
    });
    connect(m_model, &AppButtonModel::textsChanged, this, [this] {
        if (m_nameWindow)
            m_nameWindow->setText(m_model->nameText());
        if (m_tipWindow)
            m_tipWindow->setText(m_model->toolTip());
        followTip();
        ItemAccessible::tellNameChanged(this);
    });
    connect(m_dropArea, &AppButtonDropArea::dropTargetChanged, this, &AppButton::followNudge);
    connect(m_shownScale, &SpringValue::valueChanged, this, [this] {
        move();
        Q_EMIT shownScaleChanged();
    });
    connect(m_nudge, &SpringValue::valueChanged, this, [this] {
        move();
        Q_EMIT nudgeChanged();
    });
    connect(m_stack, &QQuickItem::implicitWidthChanged, this, &AppButton::relayout);
    connect(m_stack, &QQuickItem::implicitHeightChanged, this, &AppButton::relayout);
    connect(this, &AppButton::darkChanged, this, &AppButton::restyle);

    m_tipDelay.setSingleShot(true);
    m_tipDelay.setInterval(tipDelayMsecs);
    connect(&m_tipDelay, &QTimer::timeout, this, &AppButton::showTip);

    restyle();
    relayout();
}

AppButton::~AppButton()
{
    m_model->disappear();
}

void AppButton::classBegin()
{
    QQuickItem::classBegin();
    // The icon with its dot is built with the button: what the view sets while building it
    // stands at once, as a first value does.
    static_cast<QQmlParserStatus*>(m_stack)->classBegin();
}

void AppButton::componentComplete()
{
    QQuickItem::componentComplete();
    static_cast<QQmlParserStatus*>(m_stack)->componentComplete();
}

// MARK: - Properties

void AppButton::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (dock) {
        connect(dock, &DockViewModel::edgeChanged, this, [this] {
            relayout();
            Q_EMIT positionChanged();
        });
        connect(dock, &DockViewModel::iconSizeChanged, this, [this] {
            relayout();
            Q_EMIT iconSizeChanged();
        });
        connect(dock, &DockViewModel::darkChanged, this, &AppButton::darkChanged);
    }
    m_model->setDock(dock);
    m_drag->setDock(dock);
    m_dropArea->setDock(dock);
    m_menu->setDock(dock);
    relayout();
    Q_EMIT dockChanged();
    Q_EMIT positionChanged();
    Q_EMIT iconSizeChanged();
    Q_EMIT darkChanged();
}

void AppButton::setBundleID(const QString& bundleID)
{
    if (bundleID == m_bundleID)
        return;
    m_bundleID = bundleID;
    setObjectName(QStringLiteral("app:") + bundleID);
    m_model->setBundleID(bundleID);
    m_drag->setBundleID(bundleID);
    m_dropArea->setBundleID(bundleID);
    m_menu->setBundleID(bundleID);
    Q_EMIT bundleIDChanged();
}

void AppButton::setInMode(bool inMode)
{
    if (inMode == m_inMode)
        return;
    m_inMode = inMode;
    m_model->setInMode(inMode);
    m_drag->setInMode(inMode);
    m_dropArea->setInMode(inMode);
    m_menu->setInMode(inMode);
    Q_EMIT inModeChanged();
}

void AppButton::setBadge(const QString& badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    m_model->setBadge(badge);
    followBadge();
    Q_EMIT badgeChanged();
}

void AppButton::setRow(const QVariant& row)
{
    if (row == m_row)
        return;
    m_row = row;
    m_model->setRow(stringList(row));
    Q_EMIT rowChanged();
}

void AppButton::setShortcut(const QString& shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    m_model->setShortcut(shortcut);
    Q_EMIT shortcutChanged();
}

void AppButton::setIcon(const QUrl& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    Q_EMIT iconChanged();
}

void AppButton::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

QString AppButton::position() const
{
    return m_dock ? m_dock->position() : QStringLiteral("bottom");
}

qreal AppButton::iconSize() const
{
    return m_dock ? m_dock->iconSize() : 0;
}

bool AppButton::dark() const
{
    return m_dock && m_dock->dark();
}

QPointF AppButton::inward() const
{
    const QString edge = position();
    if (edge == QLatin1String("left"))
        return {1, 0};
    if (edge == QLatin1String("right"))
        return {-1, 0};
    return {0, -1};
}

qreal AppButton::shownScale() const
{
    return m_shownScale->value();
}

qreal AppButton::nudge() const
{
    return m_nudge->value();
}

NameLabelWindow* AppButton::nameWindow() const
{
    return m_nameWindow;
}

NameLabelWindow* AppButton::tipWindow() const
{
    return m_tipWindow;
}

QQuickWindow* AppButton::previews() const
{
    return m_previews;
}

// MARK: - Drawing

void AppButton::restyle()
{
    const bool dimmed = m_model->dimmed();
    m_stack->setForeground(dark() ? Qt::white : Qt::black);
    m_picture->setVisible(m_model->hasIcon());
    m_picture->setIcon(m_model->icon());
    m_picture->setSaturation(dimmed ? 0.4 : 1);
    m_picture->setOpacity(dimmed ? 0.45 : 1);
    m_picture->setBrightness(m_press->brightness());
}

void AppButton::relayout()
{
    const QString edge = position();
    const qreal side = iconSize();
    m_stack->setPosition(edge);
    m_stack->setIconSize(side);
    m_picture->setSize({side, side});
    setImplicitSize(m_stack->implicitWidth(), m_stack->implicitHeight());
    // The drop area reaches half way into the gaps beside the button, so that a drop between
    // two icons lands on the nearer one.
    const qreal reach = m_dock ? m_dock->sectionStyle().itemSpacing() / 2.0 : 0;
    const bool alongX = edge == QLatin1String("bottom");
    m_dropArea->setPosition({alongX ? -reach : 0, alongX ? 0 : -reach});
    m_dropArea->setSize({width() + (alongX ? 2 * reach : 0), height() + (alongX ? 0 : 2 * reach)});
    m_press->setSize(size());
    move();
    placeBadge();
}

void AppButton::move()
{
    // Grown from the side that faces the screen edge.
    const QString edge = position();
    const qreal x = edge == QLatin1String("left") ? 0
        : edge == QLatin1String("right")          ? width()
                                                  : width() / 2;
    const qreal y = edge == QLatin1String("bottom") ? height() : height() / 2;
    m_motion->set({x, y}, m_shownScale->value(), inward() * (m_hop + m_nudge->value()));
}

void AppButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void AppButton::followScale()
{
    if (isComponentComplete())
        m_shownScale->setTarget(m_model->scale());
    else
        m_shownScale->jumpTo(m_model->scale());
}

void AppButton::followNudge()
{
    const qreal target = m_dropArea->dropTarget() ? nudgeDistance : 0;
    if (isComponentComplete())
        m_nudge->setTarget(target);
    else
        m_nudge->jumpTo(target);
}

void AppButton::followBadge()
{
    const bool present = !m_badge.isEmpty();
    if (!m_badgeLabel) {
        if (!present)
            return;
        m_badgeLabel = new BadgeLabel(m_stack->iconSlot());
        m_badgeLabel->setObjectName(QStringLiteral("badge"));
        m_badgeLabel->setEnabled(false);
        m_badgeLabel->setOpacity(0);
        m_badgeLabel->setScale(0.00001);
        m_badgeLabel->setVisible(false);
        m_badgeOpacity = new SpringValue(0, {0.3, 1, 0.01}, this);
        m_badgeScale = new SpringValue(0.00001, {0.3, 0.8, 0.01}, this);
        connect(m_badgeOpacity, &SpringValue::valueChanged, m_badgeLabel, [this] {
            m_badgeLabel->setOpacity(m_badgeOpacity->value());
            m_badgeLabel->setVisible(m_badgeOpacity->value() > 0);
        });
        connect(m_badgeScale, &SpringValue::valueChanged, m_badgeLabel,
                [this] { m_badgeLabel->setScale(m_badgeScale->value()); });
        connect(m_badgeLabel, &QQuickItem::widthChanged, this, &AppButton::placeBadge);
    }
    m_badgeLabel->setText(m_badge);
    m_badgeLabel->setIconSize(iconSize());
    placeBadge();
    if (isComponentComplete()) {
        m_badgeOpacity->setTarget(present ? 1 : 0);
        m_badgeScale->setTarget(present ? 1 : 0.00001);
    } else {
        m_badgeOpacity->jumpTo(present ? 1 : 0);
        m_badgeScale->jumpTo(present ? 1 : 0.00001);
    }
}

void AppButton::placeBadge()
{
    if (!m_badgeLabel)
        return;
    m_badgeLabel->setIconSize(iconSize());
    m_badgeLabel->setPosition({iconSize() - m_badgeLabel->width(), 0});
}

void AppButton::bounce()
{
    if (!m_bounce) {
        m_bounce = new QSequentialAnimationGroup(this);
        for (const BounceLeg& leg : bounceLegs) {
            auto* step = new QVariantAnimation(m_bounce);
            step->setDuration(leg.milliseconds);
            step->setEasingCurve(QEasingCurve::InOutCubic);
            connect(step, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant& value) { setHop(value.toReal()); });
            m_bounce->addAnimation(step);
        }
    }
    m_bounce->stop();
    // Each leg runs from where the last one ended, by the icon size as the bounce starts.
    qreal from = 0;
    for (int i = 0; i < m_bounce->animationCount(); ++i) {
        auto* step = static_cast<QVariantAnimation*>(m_bounce->animationAt(i));
        const qreal to = bounceLegs[i].height * iconSize();
        step->setStartValue(from);
        step->setEndValue(to);
        from = to;
    }
    m_bounce->start();
}

void AppButton::setHop(qreal hop)
{
    if (hop == m_hop)
        return;
    m_hop = hop;
    move();
    Q_EMIT hopChanged();
}

// MARK: - The pointer

void AppButton::hoverEnterEvent(QHoverEvent* event)
{
    QQuickItem::hoverEnterEvent(event);
    setHovered(true);
}

void AppButton::hoverLeaveEvent(QHoverEvent* event)
{
    QQuickItem::hoverLeaveEvent(event);
    setHovered(false);
}

void AppButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_model->hover(hovered);
    followPress();
}

void AppButton::mousePressEvent(QMouseEvent* event)
{
    m_pressScenePos = event->scenePosition();
    setHovered(true);
    setPressedButtons(m_pressedButtons | event->button());
    event->accept();
    if (event->button() == Qt::RightButton)
        m_menu->popup();
}

void AppButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedButtons) {
        event->ignore();
        return;
    }
    setHovered(contains(event->position()));
    // A press that moves far enough carries the app.
    const QPointF moved = event->scenePosition() - m_pressScenePos;
    if (m_pressedButtons == Qt::LeftButton && !m_carrying
        && (std::abs(moved.x()) > dragThreshold || std::abs(moved.y()) > dragThreshold))
        carry();
}

void AppButton::carry()
{
    m_carrying = true;
    // The drag runs to its end inside `start`; its drop may take the button away.
    const QPointer<AppButton> self(this);
    m_drag->start(this);
    if (!self)
        return;
    m_carrying = false;
    // The drag took the release: the press ends here.
    ungrabMouse();
    mouseUngrabEvent();
}

void AppButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressedButtons & event->button();
    const bool isClick = wasPressed && !m_carrying && m_hovered;
    setPressedButtons(m_pressedButtons & ~event->button());
    if (isClick && event->button() == Qt::LeftButton)
        m_model->click(event->modifiers().toInt());
}

void AppButton::mouseUngrabEvent()
{
    if (!m_pressedButtons)
        return;
    setPressedButtons({});
    if (m_hovered && !isUnderMouse())
        setHovered(false);
}

void AppButton::setPressedButtons(Qt::MouseButtons buttons)
{
    if (buttons == m_pressedButtons)
        return;
    m_pressedButtons = buttons;
    followPress();
    followTip();
}

bool AppButton::isPressedDown() const
{
    return m_pressedButtons == Qt::LeftButton && m_hovered;
}

void AppButton::followPress()
{
    m_press->setPressed(isPressedDown());
}

// MARK: - Windows beside the dock

void AppButton::followHovering()
{
    followTip();
    if (!m_model->hovering() || m_nameWindow)
        return;
    // Made the first time the pointer comes, hidden, then following the model: it shows (and
    // is placed) the way it would had it been there all along.
    m_nameWindow = new NameLabelWindow(window());
    static_cast<QObject*>(m_nameWindow)->setParent(this);
    m_nameWindow->setDock(m_dock);
    m_nameWindow->setText(m_model->nameText());
    m_nameWindow->setDark(dark());
    connect(this, &AppButton::darkChanged, m_nameWindow, [this] { m_nameWindow->setDark(dark()); });
    connect(m_nameWindow, &NameLabelWindow::aboutToShow, this, [this] { placeName(m_nameWindow); });
    connect(m_nameWindow, &QWindow::widthChanged, this, [this] {
        if (m_nameWindow->shown())
            placeName(m_nameWindow);
    });
    m_nameWindow->setShown(m_model->nameVisible());
    Q_EMIT nameWindowChanged();
}

void AppButton::followTip()
{
    // The tooltip after a rest on the button; it goes with the pointer, a press or the previews
    // (not when its delay has run out).
    const bool wants = m_model->hovering() && !m_model->toolTip().isEmpty()
        && !m_model->showingPreviews() && !m_pressedButtons;
    if (wants == m_wantsTip)
        return;
    m_wantsTip = wants;
    if (wants) {
        m_tipDelay.start();
    } else {
        m_tipDelay.stop();
        if (m_tipWindow)
            m_tipWindow->setShown(false);
    }
    Q_EMIT wantsTipChanged();
}

void AppButton::showTip()
{
    if (!m_tipWindow) {
        m_tipWindow = new NameLabelWindow(window());
        static_cast<QObject*>(m_tipWindow)->setParent(this);
        m_tipWindow->setObjectName(QStringLiteral("toolTip"));
        m_tipWindow->setDock(m_dock);
        m_tipWindow->setText(m_model->toolTip());
        m_tipWindow->setDark(dark());
        connect(this, &AppButton::darkChanged, m_tipWindow,
                [this] { m_tipWindow->setDark(dark()); });
        connect(m_tipWindow, &NameLabelWindow::aboutToShow, this,
                [this] { placeTip(m_tipWindow); });
        connect(m_tipWindow, &QWindow::widthChanged, this, [this] {
            if (m_tipWindow->shown())
                placeTip(m_tipWindow);
        });
        Q_EMIT tipWindowChanged();
    }
    m_tipWindow->setShown(true);
}

void AppButton::followPreviews()
{
    followTip();
    if (m_previews) {
        m_previews->setShown(m_model->showingPreviews());
        return;
    }
    if (!m_model->showingPreviews())
        return;
    m_previews = makePreviews();
    if (!m_previews)
        return;
    // Follows the dock's look and edge, and is placed before it shows and when its size changes
    // while it shows.
    const auto follow = [this] {
        m_previews->setDark(dark());
        m_previews->setVertical(position() != QLatin1String("bottom"));
    };
    follow();
    connect(this, &AppButton::darkChanged, m_previews, follow);
    connect(this, &AppButton::positionChanged, m_previews, follow);
    connect(m_previews, &PreviewPopover::aboutToShow, this, &AppButton::placeShownPreviews);
    const auto replace = [this] {
        if (m_previews->shown())
            placePreviews(m_previews);
    };
    connect(m_previews, &QWindow::widthChanged, this, replace);
    connect(m_previews, &QWindow::heightChanged, this, replace);
    m_previews->setShown(m_model->showingPreviews());
    Q_EMIT previewsChanged();
}

PreviewPopover* AppButton::makePreviews()
{
    // Made the first time the previews show, and kept; transient for the button's window.
    auto* popover = new PreviewPopover(window());
    static_cast<QObject*>(popover)->setParent(this);
    popover->setDock(m_dock.data());
    popover->setButton(m_model);
    return popover;
}

void AppButton::placeShownPreviews()
{
    if (m_previews)
        placePreviews(m_previews);
}

QRectF AppButton::globalRect() const
{
    return QRectF(mapToGlobal(QPointF(0, 0)), size());
}

void AppButton::placeName(QWindow* placed) const
{
    const QRectF r = globalRect();
    const QScreen* screen = window() ? window()->screen() : nullptr;
    const QRect area = screen ? screen->geometry() : QRect();
    const qreal w = placed->width();
    placed->setX(roundHalfUp(clamp(r.x() + (r.width() - w) / 2, w, area.x(), area.width())));
    placed->setY(roundHalfUp(r.y() - 34 - iconSize() * (m_model->scale() - 1)));
}

void AppButton::placePreviews(QWindow* placed) const
{
    placeBeside(placed, true);
}

void AppButton::placeTip(QWindow* placed) const
{
    placeBeside(placed, false);
}

void AppButton::placeBeside(QWindow* placed, bool clampAlong) const
{
    // Beside the button toward the inside of the screen, clear of the magnified icon: above a
    // bottom dock (kept within the screen's width), beside a side dock (kept within its height
    // when `clampAlong`).
    const QRectF r = globalRect();
    const QScreen* screen = window() ? window()->screen() : nullptr;
    const QRect area = screen ? screen->geometry() : QRect();
    const qreal grown = iconSize() * (m_model->scale() - 1) + 8;
    const qreal w = placed->width();
    const qreal h = placed->height();
    const QString edge = position();
    if (edge == QLatin1String("bottom")) {
        placed->setX(roundHalfUp(clamp(r.x() + (r.width() - w) / 2, w, area.x(), area.width())));
        placed->setY(roundHalfUp(r.y() - grown - h));
    } else {
        placed->setX(roundHalfUp(edge == QLatin1String("left") ? r.x() + r.width() + grown
                                                               : r.x() - grown - w));
        const qreal y = r.y() + (r.height() - h) / 2;
        placed->setY(roundHalfUp(clampAlong ? clamp(y, h, area.y(), area.height()) : y));
    }
}
