/*
 * Presents a tray icon to D-Bus hosts. Icons are turned into pixel arrays, which the stream
 * operators write as D-Bus structures; a setter stores the new value and then emits the signal
 * that makes hosts read it again. Clicks reported by a host go on to the owner's callbacks. The
 * constructor registers the types, without which Qt can't send these properties.
 */
#include "Pelorin/Platform/Linux/StatusNotifierItem.h"

#include <QDBusMetaType>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

StatusNotifierItem::StatusNotifierItem(const QString& id, const QString& title, QObject* parent)
    : QObject(parent), m_id(id), m_title(title)
{
    registerTypes();
}

void StatusNotifierItem::registerTypes()
{
    qDBusRegisterMetaType<Pixmap>();
    qDBusRegisterMetaType<Pixmaps>();
    qDBusRegisterMetaType<ToolTip>();
}

StatusNotifierItem::Pixmap StatusNotifierItem::pixmap(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Pixmap result;
    result.width = argb.width();
    result.height = argb.height();
    // Four bytes a pixel with no padding between rows: 22 by 22 pixels take 1936 bytes.
    result.data.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<uchar*>(result.data.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        // Alpha comes first whatever the machine's byte order: 0x80FF0000 is written as 80 FF 00
        // 00.
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian(row[x], out);
    }
    return result;
}

StatusNotifierItem::Pixmaps StatusNotifierItem::pixmaps(const QIcon& icon)
{
    Pixmaps result;
    // An icon that reports no sizes gives an empty list.
    for (const QSize& size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size, 1.0).toImage();
        if (!image.isNull())
            result.append(pixmap(image));
    }
    return result;
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_pixmaps = pixmaps(icon);
    Q_EMIT NewIcon();
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    m_toolTip.title = text;
    Q_EMIT NewToolTip();
}

void StatusNotifierItem::Activate(int x, int y)
{
    // Calling an empty std::function would throw, so a click without a handler is ignored.
    if (onActivate)
        onActivate(x, y);
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    if (onContextMenu)
        onContextMenu(x, y);
}

void StatusNotifierItem::SecondaryActivate(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
}

// The order of the fields is the wire format, (iiay), and must match the reading operator.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierItem::Pixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierItem::Pixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.data;
    argument.endStructure();
    return argument;
}

// Written as (sa(iiay)ss); the pictures inside use the operator for Pixmap.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierItem::ToolTip& toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierItem::ToolTip& toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}
