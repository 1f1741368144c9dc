/*
 * Reads pixels off the primary screen and writes them out as PNG files when a folder is
 * configured. `save` goes through `grab`, and `contentArea` works out a rectangle that a caller
 * can hand to either.
 */
#include "Screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

QImage Screenshots::grab(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect Screenshots::contentArea(const SessionWindows::Window& window)
{
    // xdotool's geometry of a framed window counts the frame in; xwininfo's absolute corner
    // does not.
    const QString info = SessionWindows::run(QStringLiteral("xwininfo"),
                                             {QStringLiteral("-id"), QString::number(window.id)});
    const auto absolute = [&](const QString& axis) {
        return QRegularExpression(QStringLiteral("Absolute upper-left ") + axis
                                  + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    // The corner is asked for afresh but the size comes from the window record, so a record taken
    // before a resize gives a stale size. A coordinate that xwininfo doesn't print counts as 0.
    return QRect(QPoint(absolute(QStringLiteral("X")), absolute(QStringLiteral("Y"))),
                 window.geometry.size());
}

QString Screenshots::save(const QString& name, const QRect& area)
{
    const QString folder = qEnvironmentVariable("PELORIN_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // Without a screen `grab` gives a null image, which can't be saved, so that case ends in an
    // empty path too.
    return grab(area).save(path) ? path : QString();
}
