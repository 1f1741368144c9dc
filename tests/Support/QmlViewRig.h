#pragma once

#include <QImage>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

// A view of Pelorin/UI in a window of its own, as the view tests drive it: the engine that makes
// it, the window it is shown in, its items found by object name, and the pointer on them.
// Failures to load or to find an item stop the run: nothing after them could be checked.
class QmlViewRig {
public:
    QmlViewRig();
    ~QmlViewRig();
    QmlViewRig(const QmlViewRig&) = delete;
    QmlViewRig& operator=(const QmlViewRig&) = delete;

    QQmlEngine& engine() { return m_engine; }
    // The window shown last; null before `show` and after `close`.
    QQuickWindow* window() const { return m_window.get(); }

    // Makes the view from qrc:/Pelorin/UI/`file` with `properties`, not shown yet; a view that is
    // a C++ item ("DockView.qml" where there is no such file) is made by its type's name.
    QQuickItem* make(const QString& file, const QVariantMap& properties = {});
    // Makes the C++ view item of the type named `type` with `properties`, not shown yet.
    QQuickItem* makeItem(const QString& type, const QVariantMap& properties = {});
    // Puts `item` in a new window of `size` (by default its implicit size, at least 100 by 100),
    // which owns it; shows the window and waits until it is exposed. Ends the window shown before.
    QQuickItem* show(QQuickItem* item, QSize size = {});
    QQuickItem* show(const QString& file, const QVariantMap& properties = {}, QSize size = {});
    // Ends the window and the view in it, as when the view is switched away.
    void close();
    // Draws the window and gives its picture.
    QImage draw();
    // How far apart the lightest and darkest grey drawn over `item` are (0 to 1): a disabled
    // control shows much less of it than the same control enabled.
    double contrast(QQuickItem* item);
    // The mean grey (0 black to 1 white) drawn over `item`, and over all of `image`: a view in
    // the dark theme reads well under a half, in the light one well over.
    double luminance(QQuickItem* item);
    static double luminance(const QImage& image, QRect area = {});
    // How many pixels of `image` lie near `color`, each channel less than `tolerance` (of 255) off:
    // a layer drawn in that colour shows a good many, smoothed edges aside.
    static int pixelsNear(const QImage& image, const QColor& color, int tolerance = 40);

    // The item named `name` in the visual tree under `root` (delegates are not QObject children
    // of their views); null when there is none.
    static QQuickItem* find(QQuickItem* root, const QString& name);
    // The words drawn under `root`, in the order of the visual tree: the text of every text item
    // that shows (itself and all above it visible and not transparent), symbols' glyphs and
    // blank texts aside.
    static QStringList shownTexts(QQuickItem* root);
    // The first text item under `root` that shows `text`, as `shownTexts` finds them; null when
    // none does.
    static QQuickItem* shownText(QQuickItem* root, const QString& text);
    // The name a widget card gives assistive tools (its tooltip), read through its accessible
    // interface; the card is the item a card's QML file makes.
    static QString cardName(QQuickItem* card);
    // The same, which must be there and be a T.
    template <typename T = QQuickItem>
    static T* child(QQuickItem* root, const QString& name)
    {
        auto* found = qobject_cast<T*>(find(root, name));
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    // Clicks the first button on `item`, at its centre or at `at` in its coordinates.
    void click(QQuickItem* item);
    void click(QQuickItem* item, QPointF at);
    // Moves the pointer to `at` in `item`'s coordinates.
    void moveTo(QQuickItem* item, QPointF at);

    // Keeps a view model alive until the window is gone, as its owner keeps it.
    template <typename T>
    T& keep(T* model)
    {
        m_kept.emplace_back(model);
        return *model;
    }

private:
    QQmlEngine m_engine;
    std::vector<std::unique_ptr<QObject>> m_kept;
    std::unique_ptr<QQuickWindow> m_window;
};
