/*
 * Hands a colour down the item tree through attached objects. Each one walks up the parents to the
 * nearest object with a colour of its own and links to its change signal, so later colour changes
 * arrive without another walk. The walk is repeated when the item's parent or window changes, and
 * when another object starts or stops setting a colour. Each object remembers the colour it last
 * announced and stays silent while that holds.
 */
#include "Pelorin/UI/Settings/SettingsAccent.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqml.h>

namespace {

// Every attached accent alive, so that those below an item that starts or stops setting a colour
// look again for where theirs comes from. Main thread only.
QSet<SettingsAccent*>& everyAccent()
{
    static QSet<SettingsAccent*> all;
    return all;
}

} // namespace

SettingsAccent::SettingsAccent(QObject* parent)
    : QObject(parent), m_item(qobject_cast<QQuickItem*>(parent))
{
    everyAccent().insert(this);
    if (m_item) {
        // The item may not have its final parent yet, so the first walk can miss a source that a
        // later one finds.
        connect(m_item, &QQuickItem::parentChanged, this, [this] { resolve(); });
        connect(m_item, &QQuickItem::windowChanged, this, [this] { resolve(); });
    }
    resolve();
    m_last = color();
}

SettingsAccent::~SettingsAccent()
{
    // The set holds raw pointers; one left behind would dangle in the next loop.
    everyAccent().remove(this);
}

SettingsAccent* SettingsAccent::qmlAttachedProperties(QObject* object)
{
    return new SettingsAccent(object);
}

QColor SettingsAccent::systemAccent()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor SettingsAccent::color() const
{
    if (m_own)
        return *m_own;
    if (m_source)
        return m_source->color();
    return systemAccent();
}

void SettingsAccent::setColor(const QColor& color)
{
    const bool wasSource = m_own.has_value();
    m_own = color;
    // Going from one colour to another moves no sources, so colorChanged alone carries it down.
    if (!wasSource) {
        // Items below this one may have found another source or none: they look again.
        for (SettingsAccent* other : std::as_const(everyAccent())) {
            if (other != this)
                other->resolve();
        }
    }
    emitIfChanged();
}

void SettingsAccent::resetColor()
{
    if (!m_own)
        return;
    // Cleared before the walks, which would otherwise still stop at this object.
    m_own.reset();
    for (SettingsAccent* other : std::as_const(everyAccent())) {
        if (other != this)
            other->resolve();
    }
    resolve();
}

void SettingsAccent::resolve()
{
    SettingsAccent* found = nullptr;
    for (QQuickItem* item = m_item ? m_item->parentItem() : nullptr; item;
         item = item->parentItem()) {
        // False means no attached object is created for items that lack one. Those without a
        // colour of their own are passed over.
        auto* attached =
            qobject_cast<SettingsAccent*>(qmlAttachedPropertiesObject<SettingsAccent>(item, false));
        if (attached && attached->m_own) {
            found = attached;
            break;
        }
    }
    setSource(found);
}

void SettingsAccent::setSource(SettingsAccent* source)
{
    if (source != m_source) {
        disconnect(m_sourceLink);
        m_source = source;
        if (source)
            m_sourceLink = connect(source, &SettingsAccent::colorChanged, this,
                                   &SettingsAccent::emitIfChanged);
    }
    // Needed even with the same source: after resetColor the own colour is gone, so the result may
    // differ.
    emitIfChanged();
}

void SettingsAccent::emitIfChanged()
{
    const QColor now = color();
    if (now == m_last)
        return;
    // Stored before the signal, so a handler that leads back here compares with the new colour.
    m_last = now;
    Q_EMIT colorChanged();
}
