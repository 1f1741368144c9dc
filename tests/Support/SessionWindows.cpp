/*
 * Watches and drives the X session by running command-line tools and parsing the text they print.
 * The queries and input calls are static and go through `run`, which blocks until the tool ends;
 * only `start` and `stopAll` use the object's launcher. Window searches first get a list of ids
 * and then ask about each one, so a window can vanish in between, and what can't be read about it
 * is left empty or 0.
 */
#include "SessionWindows.h"

#include <QHash>
#include <QRegularExpression>

SessionWindows::Client SessionWindows::start(const QString& program, const QStringList& arguments,
                                             const QProcessEnvironment& environment)
{
    Client client;
    // When nothing was launched, the client keeps its null process and empty window list, and so
    // converts to false.
    if (const auto launched = m_launcher.start(program, arguments, environment)) {
        client.process = launched->process;
        client.pid = launched->process->processId();
        client.windows = launched->windows;
    }
    return client;
}

void SessionWindows::stopAll()
{
    m_launcher.stopAll();
}

QString SessionWindows::run(const QString& program, const QStringList& arguments, bool* clean)
{
    QProcess process;
    // A tool that reads its input sees the end at once instead of waiting for the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Also false when the program couldn't be started. After a timeout, the second wait gives the
    // killed process a moment to end before `process` is destroyed.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        if (clean)
            *clean = false;
        return {};
    }
    // The exit code plays no part: a tool that ends with code 1 but writes no error counts as
    // clean, while a crash or a single line of error output doesn't. The output is returned in
    // either case.
    if (clean)
        *clean = process.exitStatus() == QProcess::NormalExit
            && process.readAllStandardError().isEmpty();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<SessionWindows::Window> SessionWindows::visibleWindows(qint64 pid)
{
    QList<Window> windows;
    // A window that goes while xdotool walks the tree ends its search with an X error and
    // leaves the list short: such a search is made again.
    QString found;
    // Stops at the first clean search. If all five are unclean, the output of the last one is used
    // as it is.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool clean = false;
        found = run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(pid)},
                    &clean);
        if (clean)
            break;
    }
    const QStringList ids = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Any property type is accepted in the brackets, such as STRING or UTF8_STRING. The greedy
    // match runs to the last quote on the line, so quotes inside a name don't cut it short.
    static const QRegularExpression nameLine(QStringLiteral("WM_NAME\\(\\w+\\) = \"(.*)\""));
    // The capture ends at the first comma, which is how only the first of several listed types is
    // kept.
    static const QRegularExpression typeLine(
        QStringLiteral("_NET_WM_WINDOW_TYPE\\(ATOM\\) = (\\w+)"));
    for (const QString& id : ids) {
        Window window;
        window.id = id.toUInt();
        const QString props = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                   QStringLiteral("WM_NAME")});
        window.name = nameLine.match(props).captured(1);
        window.type = typeLine.match(props).captured(1);
        const QString shape =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        // The anchors apply to each line, so a key has to fill its line from the start: "X=-5"
        // gives -5 for "X". A key that isn't there gives 0.
        const auto value = [&](const QString& key) {
            return QRegularExpression(QLatin1Char('^') + key + QStringLiteral("=(-?\\d+)$"),
                                      QRegularExpression::MultilineOption)
                .match(shape)
                .captured(1)
                .toInt();
        };
        window.geometry = QRect(value(QStringLiteral("X")), value(QStringLiteral("Y")),
                                value(QStringLiteral("WIDTH")), value(QStringLiteral("HEIGHT")));
        windows.append(window);
    }
    return windows;
}

static std::optional<quint32> windowFrom(const QString& output)
{
    // Empty or non-numeric output, as from a tool that failed, leaves `ok` false. 0 is no window's
    // id, so it counts as none too.
    bool ok = false;
    const quint32 id = output.trimmed().toUInt(&ok);
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

std::optional<quint32> SessionWindows::activeWindow()
{
    return windowFrom(run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}));
}

std::optional<quint32> SessionWindows::focusedWindow()
{
    return windowFrom(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}));
}

void SessionWindows::activate(quint32 window)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
}

bool SessionWindows::isIconified(quint32 window)
{
    // When xprop gives no output, for example because the window is gone, the answer is false, so
    // false alone doesn't prove that the window is shown.
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")})
        .contains(QLatin1String("window state: Iconic"));
}

void SessionWindows::pressKeys(const QStringList& keys)
{
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

void SessionWindows::click(quint32 window, QPoint point)
{
    // Move and click share one xdotool command, and `--sync` holds the click back until the
    // pointer has moved.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
         QString::number(window), QString::number(point.x()), QString::number(point.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

void SessionWindows::movePointer(QPoint point)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

void SessionWindows::clickAt(QPoint point, const QStringList& modifiers)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(point.x()),
                          QString::number(point.y())};
    // Press, click and release travel in one command, in that order. For "ctrl" and "shift" it
    // reads "keydown ctrl+shift click 1 keyup ctrl+shift"; without the release the keys would stay
    // down for whatever input comes next.
    if (!modifiers.isEmpty())
        arguments << QStringLiteral("keydown") << modifiers.join(QLatin1Char('+'));
    arguments << QStringLiteral("click") << QStringLiteral("1");
    if (!modifiers.isEmpty())
        arguments << QStringLiteral("keyup") << modifiers.join(QLatin1Char('+'));
    run(QStringLiteral("xdotool"), arguments);
}

QList<SessionWindows::Window> SessionWindows::windowsNamed(const QString& name)
{
    QList<Window> found;
    // xdotool takes the name as a pattern that may match anywhere, so it is escaped and anchored:
    // "a.b" becomes "^a\.b$", which doesn't match "axb" or "a.b.c".
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$');
    const QStringList ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), pattern})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        Window window;
        window.id = id.trimmed().toUInt();
        // Filled in from the argument, as the search matched the whole name. `type` isn't asked
        // for and stays empty here, unlike in `visibleWindows`.
        window.name = name;
        const QString shape = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                   QString::number(window.id)});
        QHash<QString, int> values;
        for (const QString& line : shape.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Needs at least one character before the equals sign: "WIDTH=640" stores 640 under
            // "WIDTH". Keys that never turn up read as 0 below.
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        window.geometry =
            QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                  values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
        // An id that couldn't be read as a number comes out as 0 and is dropped here.
        if (window.id != 0)
            found.append(window);
    }
    return found;
}

QList<quint32> SessionWindows::windowsOfClass(const QString& windowClass)
{
    QList<quint32> found;
    // Searches without `--onlyvisible`, so unmapped windows are found too. `windowClass` isn't
    // escaped, so pattern characters in it keep their special meaning.
    const QStringList ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--class"),
                                 QLatin1Char('^') + windowClass + QLatin1Char('$')})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        if (const quint32 window = id.trimmed().toUInt())
            found.append(window);
    }
    return found;
}

QSize SessionWindows::screenSize()
{
    // The root window's: xdotool's display geometry is the first monitor's once there are two.
    const QString root = run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    // xwininfo indents its lines, hence the optional blanks: "  Width: 1920" gives 1920. A line
    // that is missing gives 0.
    const auto value = [&](const QString& key) {
        return QRegularExpression(QStringLiteral("^\\s*") + key + QStringLiteral(": (\\d+)$"),
                                  QRegularExpression::MultilineOption)
            .match(root)
            .captured(1)
            .toInt();
    };
    const QSize size(value(QStringLiteral("Width")), value(QStringLiteral("Height")));
    // A size with either side at 0 is replaced by the default `QSize`, so a half-read answer can't
    // pass for a screen; callers can test `isEmpty`.
    return size.isEmpty() ? QSize() : size;
}
