#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// Whether anyone can see an item now, for what moves only to be seen (waves, a breathing dot,
// the bars of a playing song): `Sight.seen` is true while the item is visible, its window shown
// and exposed, no item above it faded out (a dock tucked away fades its content), some of it
// inside every item above it that clips (a row scrolled along the bar), and the screens are not
// blanked. It follows each of these as it changes. `Sight.cut` is true while the item lies wholly
// outside an item above it that clips: what it draws is then hidden, since the software renderer
// lets a path (a Shape) wholly outside a clip draw as though nothing clipped it.
class Sight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached property only")
    QML_ATTACHED(Sight)
    Q_PROPERTY(bool seen READ seen NOTIFY seenChanged)
    Q_PROPERTY(bool cut READ cut NOTIFY cutChanged)

public:
    explicit Sight(QObject* parent = nullptr);
    ~Sight() override;

    static Sight* qmlAttachedProperties(QObject* object);
    // The sight of `item`, made on first asking.
    static Sight* of(QQuickItem* item);

    bool seen() const { return m_seen; }
    bool cut() const { return m_cut; }

    // Whether the screens are blanked, for every sight at once.
    static bool screensBlanked();
    static void setScreensBlanked(bool blanked);

Q_SIGNALS:
    void seenChanged();
    void cutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the item, every item above it and its window afresh.
    void watch();
    void update();
    bool look() const;
    bool outsideClips() const;

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_watches;
    bool m_seen = false;
    bool m_cut = false;
};
