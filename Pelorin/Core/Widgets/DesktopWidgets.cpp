#include "Pelorin/Core/Widgets/DesktopWidgets.h"

#include "Pelorin/Platform/Defaults.h"

#include <QJsonArray>

#include <QJsonObject>
#include <algorithm>

#include <cmath>
#include <limits>

namespace {

const QString itemsKey = QStringLiteral("desktopWidgets");
const QString cornerKey = QStringLiteral("desktopWidgetCorner");
const QString displayKey = QStringLiteral("desktopWidgetDisplay");
const QString offsetKey = QStringLiteral("desktopWidgetOffset");

// Mode id to an array of "kind:size" texts. A mode whose value is not an array of texts is left
// out, the other modes stay; a text that names no kind drops only its entry.
QHash<QString, QList<WidgetItem>> readItems(const QJsonValue& value)
{
    QHash<QString, QList<WidgetItem>> items;
    if (!value.isObject())
        return items;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            continue;
        const QJsonArray array = it.value().toArray();
        const bool allTexts = std::all_of(array.begin(), array.end(),
                                          [](const QJsonValue& entry) { return entry.isString(); });
        if (!allTexts)
            continue;
        QList<WidgetItem> list;
        for (const QJsonValue& entry : array) {
            if (const auto item = WidgetItem::fromStoredText(entry.toString()))
                list.append(*item);
        }
        items.insert(it.key(), list);
    }
    return items;
}

// Exactly two numbers; zero otherwise.
QSizeF readOffset(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 2 || !array.at(0).isDouble() || !array.at(1).isDouble())
        return QSizeF(0, 0);
    return {array.at(0).toDouble(), array.at(1).toDouble()};
}

} // namespace

QString DesktopWidgets::rawValue(Corner corner)
{
    return corner == Corner::topLeft ? QStringLiteral("topLeft") : QStringLiteral("topRight");
}

const QList<DesktopWidgets::Corner>& DesktopWidgets::allCorners()
{
    static const QList<Corner> corners{Corner::topLeft, Corner::topRight};
    return corners;
}

DesktopWidgets::DesktopWidgets(Defaults& defaults, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_items(readItems(defaults.value(itemsKey))),
      m_offset(readOffset(defaults.value(offsetKey)))
{
    if (defaults.stringValue(cornerKey) == rawValue(Corner::topLeft))
        m_corner = Corner::topLeft;
    // A number out of the display range reads as none: the first screen.
    const std::optional<qint64> display = defaults.integerValue(displayKey);
    if (display && *display >= 0 && *display <= std::numeric_limits<quint32>::max())
        m_display = quint32(*display);
}

DesktopWidgets::~DesktopWidgets() = default;

void DesktopWidgets::setItems(const QHash<QString, QList<WidgetItem>>& items)
{
    if (items == m_items)
        return;
    m_items = items;
    Q_EMIT itemsChanged();
}

void DesktopWidgets::setCorner(Corner corner)
{
    m_defaults.setString(cornerKey, rawValue(corner));
    if (corner != m_corner) {
        m_corner = corner;
        Q_EMIT cornerChanged();
    }
    setOffset(QSizeF(0, 0));
}

void DesktopWidgets::setDisplay(std::optional<quint32> display)
{
    if (display)
        m_defaults.setInteger(displayKey, qint64(*display));
    else
        m_defaults.remove(displayKey);
    if (display != m_display) {
        m_display = display;
        Q_EMIT displayChanged();
    }
}

void DesktopWidgets::setOffset(QSizeF offset)
{
    if (!std::isfinite(offset.width()) || !std::isfinite(offset.height()))
        offset = QSizeF(0, 0);
    m_defaults.setValue(offsetKey, QJsonArray{offset.width(), offset.height()});
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged();
    }
}

bool DesktopWidgets::contains(DockWidget kind, const QString& modeID) const
{
    const auto list = m_items.constFind(modeID);
    return list != m_items.cend()
        && std::any_of(list->cbegin(), list->cend(),
                       [kind](const WidgetItem& item) { return item.kind == kind; });
}

void DesktopWidgets::add(const WidgetItem& item, const QString& modeID)
{
    if (contains(item.kind, modeID))
        return;
    m_items[modeID].append(item);
    Q_EMIT itemsChanged();
    save();
}

void DesktopWidgets::remove(DockWidget kind, const QString& modeID)
{
    if (const auto list = m_items.find(modeID); list != m_items.end()) {
        if (list->removeIf([kind](const WidgetItem& item) { return item.kind == kind; }) > 0)
            Q_EMIT itemsChanged();
    }
    save();
}

void DesktopWidgets::resize(DockWidget kind, WidgetSize size, const QString& modeID)
{
    const auto list = m_items.find(modeID);
    if (list == m_items.end())
        return;
    const auto found = std::find_if(list->begin(), list->end(),
                                    [kind](const WidgetItem& item) { return item.kind == kind; });
    if (found == list->end())
        return;
    if (found->size != size) {
        found->size = size;
        Q_EMIT itemsChanged();
    }
    save();
}

void DesktopWidgets::save()
{
    QJsonObject object;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        QJsonArray texts;
        for (const WidgetItem& item : it.value())
            texts.append(item.storedText());
        object.insert(it.key(), texts);
    }
    m_defaults.setValue(itemsKey, object);
    if (onChange)
        onChange();
}
