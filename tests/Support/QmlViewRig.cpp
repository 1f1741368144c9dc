/*
 * Makes a view, puts it in a window and lets a test measure its pixels, search its items and send
 * it mouse events. `make` or `makeItem` gives an item without a window and `show` hands it to a
 * new one; drawing, measuring an item and pointer calls work on that window, so they belong
 * between `show` and `close`. The searches and picture measures are static and need no window.
 * Items are placed by scene coordinates, scaled to the picture's pixels for measuring and used
 * unscaled for the pointer.
 */
#include "QmlViewRig.h"

#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include <algorithm>

QmlViewRig::QmlViewRig()
{
    // As the program does at start: the fonts are found before a view draws.
    SymbolGlyphs::fontFamily();
}

QmlViewRig::~QmlViewRig()
{
    // The view first, then what it reads, then the engine that made it.
    m_window.reset();
    // The engine needs no line here: as the first member declared, it is destroyed last.
    m_kept.clear();
}

QQuickItem* QmlViewRig::make(const QString& file, const QVariantMap& properties)
{
    const QString path = QStringLiteral(":/Pelorin/UI/") + file;
    // With no such resource the base name is taken as a C++ type: "DockView.qml" asks `makeItem`
    // for "DockView".
    if (!QFile::exists(path))
        return makeItem(QFileInfo(file).completeBaseName(), properties);
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc") + path));
    if (!component.isReady())
        qFatal("%s", qPrintable(component.errorString()));
    // The properties are set before the view completes, so its required properties and first
    // bindings see them. The item has no owner until `show` takes it.
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    if (!item)
        qFatal("%s", qPrintable(component.errorString()));
    return item;
}

QQuickItem* QmlViewRig::makeItem(const QString& type, const QVariantMap& properties)
{
    // Made from C++ as QML makes it, not from a component whose root is the C++ type: in Qt 6.4
    // that hands the item's grouped properties the version of our module, which hides their
    // newer members (a palette's placeholderText) from every view the engine makes after it.
    QQmlComponent module(&m_engine);
    // The empty object is made for its import: that registers the module's types, which the lookup
    // by name below depends on.
    module.setData("import QtQml\nimport Pelorin.UI\nQtObject {}\n", QUrl());
    delete module.create();
    // The pointer type is the one looked up, "DockView*" for "DockView", as its meta type leads to
    // the class's meta object.
    const QMetaObject* meta = QMetaType::fromName(type.toUtf8() + '*').metaObject();
    // This needs a constructor marked invokable that takes no arguments; without one the result is
    // null and the run stops below.
    auto* item = meta ? qobject_cast<QQuickItem*>(meta->newInstance()) : nullptr;
    if (!item)
        qFatal("no view %s", qPrintable(type));
    // In the engine's context, so that what it makes from QML comes from this engine.
    QQmlEngine::setContextForObject(item, m_engine.rootContext());
    // QQuickItem keeps these calls protected, so they are reached through the public interface it
    // implements.
    QQmlParserStatus& making = *item;
    making.classBegin();
    for (auto property = properties.cbegin(); property != properties.cend(); ++property)
        item->setProperty(property.key().toUtf8(), property.value());
    // Completion comes after the properties, so that whatever the item sets up at this point finds
    // them in place.
    making.componentComplete();
    return item;
}

QQuickItem* QmlViewRig::show(QQuickItem* item, QSize size)
{
    // This deletes the view shown before along with its window, so `item` must not be that view or
    // part of it.
    m_window.reset();
    m_window = std::make_unique<QQuickWindow>();
    // The default size is invalid and selects the implicit one: an item of 40 x 300 gets a window
    // of 100 x 300.
    m_window->resize(size.isValid() ? size
                                    : QSize(qMax(100, int(item->implicitWidth())),
                                            qMax(100, int(item->implicitHeight()))));
    // The visual parent puts the item in the scene; the QObject parent set next makes the window
    // delete it.
    item->setParentItem(m_window->contentItem());
    item->setParent(m_window.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("window not exposed");
    return item;
}

QQuickItem* QmlViewRig::show(const QString& file, const QVariantMap& properties, QSize size)
{
    // The view is made while the earlier window still stands; that one ends inside the other
    // `show`.
    return show(make(file, properties), size);
}

void QmlViewRig::close()
{
    // Pointers to the view and its items are dead after this, while models handed to `keep` live
    // on until the rig ends.
    m_window.reset();
}

QImage QmlViewRig::draw()
{
    const QImage image = m_window->grabWindow();
    if (image.isNull())
        qFatal("nothing drawn");
    return image;
}

namespace {

// Where `item` is drawn in `image`, a picture of `window`.
QRect drawnArea(const QImage& image, const QQuickWindow& window, QQuickItem* item)
{
    // The picture is in device pixels: a window 200 wide that gives a picture 400 wide has a ratio
    // of 2.
    const qreal ratio = image.width() / qreal(window.width());
    const QRectF scene = item->mapRectToScene(item->boundingRect());
    // At a ratio of 2, an item at (10, 20) of 30 x 40 covers (20, 40) and 60 x 80 pixels.
    // Fractions round outwards, and the clip keeps pixel reads inside the picture.
    return QRectF(scene.topLeft() * ratio, scene.size() * ratio)
        .toAlignedRect()
        .intersected(image.rect());
}

} // namespace

double QmlViewRig::luminance(QQuickItem* item)
{
    const QImage image = draw();
    return luminance(image, drawnArea(image, *m_window, item));
}

double QmlViewRig::luminance(const QImage& image, QRect area)
{
    // A null `area` stands for the whole picture; another one is clipped to it.
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(image.pixel(x, y));
    }
    // One black and one white pixel give 255 / (255 x 2) = 0.5.
    return sum / (255.0 * area.width() * area.height());
}

double QmlViewRig::contrast(QQuickItem* item)
{
    const QImage image = draw();
    const QRect area = drawnArea(image, *m_window, item);
    // Both start at the opposite end of the range, so the first pixel read sets them. Greys from
    // 26 to 230 give 204 / 255 = 0.8.
    int lightest = 0;
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            lightest = qMax(lightest, grey);
            darkest = qMin(darkest, grey);
        }
    }
    return (lightest - darkest) / 255.0;
}

QQuickItem* QmlViewRig::find(QQuickItem* root, const QString& name)
{
    // Depth first, with `root` itself not tested: where a name occurs twice, the one met first in
    // the tree wins.
    for (QQuickItem* item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem* found = find(item, name))
            return found;
    }
    return nullptr;
}

int QmlViewRig::pixelsNear(const QImage& image, const QColor& color, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // All three channels must be near, and the limit itself is out: at a tolerance of 40,
            // a difference of 39 counts and 40 does not. Alpha is ignored.
            if (std::abs(pixel.red() - color.red()) < tolerance
                && std::abs(pixel.green() - color.green()) < tolerance
                && std::abs(pixel.blue() - color.blue()) < tolerance)
                ++count;
        }
    }
    return count;
}

QStringList QmlViewRig::shownTexts(QQuickItem* root)
{
    QStringList texts;
    // Visibility already takes in the items above, but opacity is the item's own, so it is tested
    // again at every level on the way down.
    if (!root->isVisible() || root->opacity() <= 0.01)
        return texts;
    for (QQuickItem* item : root->childItems()) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        // Matched by class name, since QQuickText is not in Qt's public headers.
        if (item->inherits("QQuickText")) {
            const QString text = item->property("text").toString();
            // Symbols are drawn from the private use area of their font.
            const bool glyphs = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                // Symbols outside the basic plane arrive as two surrogates, so both halves count
                // as glyphs. An empty text passes this test too and is left out.
                return c.isSpace() || c.category() == QChar::Other_PrivateUse || c.isSurrogate();
            });
            if (!glyphs)
                texts.append(text);
        }
        texts += shownTexts(item);
    }
    return texts;
}

QQuickItem* QmlViewRig::shownText(QQuickItem* root, const QString& text)
{
    if (!root->isVisible() || root->opacity() <= 0.01)
        return nullptr;
    for (QQuickItem* item : root->childItems()) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        // The whole text must match exactly. Glyphs are not filtered here, so a symbol's text can
        // be found as well.
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        if (QQuickItem* found = shownText(item, text))
            return found;
    }
    return nullptr;
}

QString QmlViewRig::cardName(QQuickItem* card)
{
    // The accessible interface is asked of the tile's parent; a card without a "cardTile" stops
    // the run in `child`.
    QQuickItem* shell = child(card, QStringLiteral("cardTile"))->parentItem();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shell);
    // The placeholder makes a failed comparison show why there was no name.
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no accessible interface>");
}

void QmlViewRig::click(QQuickItem* item)
{
    click(item, QPointF(item->width() / 2, item->height() / 2));
}

void QmlViewRig::click(QQuickItem* item, QPointF at)
{
    // The event is sent to the window, whose coordinates are the scene's, rounded to whole pixels.
    // `item` must therefore be in the window shown now.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}

void QmlViewRig::moveTo(QQuickItem* item, QPointF at)
{
    QTest::mouseMove(m_window.get(), item->mapToScene(at).toPoint());
}
