#pragma once

#include "SessionWindows.h"

#include <QColor>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The pelorin program as the user runs it, in the headless session, with a home of its own: a
// fresh HOME and XDG folders under a short temporary path (socket paths must fit 108 bytes),
// desktop entries and user defaults written before launch, and its standard error kept in a file
// for failure messages. Programs that must see the same folders (a browser, its bridge host)
// take `environment()`.
class AtspiTree;

class PelorinProcess {
public:
    // `program`: the pelorin executable.
    explicit PelorinProcess(const QString& program);
    ~PelorinProcess(); // kills it when it still runs
    PelorinProcess(const PelorinProcess&) = delete;
    PelorinProcess& operator=(const PelorinProcess&) = delete;

    bool isValid() const { return m_home.isValid(); }
    // A path inside the home folder.
    QString path(const QString& relative) const { return m_home.filePath(relative); }
    QString configHome() const { return path(QStringLiteral("config")); }
    QString dataHome() const { return path(QStringLiteral("data")); }
    // A file in the program's Application Support folder ($XDG_DATA_HOME/Pelorin), which this
    // makes when it is missing.
    QString applicationSupport(const QString& name) const;
    QProcessEnvironment environment() const;

    // Installs the desktop entry "<id>.desktop" in the home's applications folder: an app named
    // `name` whose windows carry the WM_CLASS class `wmClass`, started by `exec`; with a valid
    // `iconColour`, its icon is a 64-pixel square of that colour ("<id>.png" in the home).
    bool installApp(const QString& id, const QString& name, const QString& wmClass,
                    const QString& exec, const QColor& iconColour = QColor());
    // Makes the user defaults exactly `values`.
    bool writeDefaults(const QJsonObject& values);
    // The user defaults as the program last wrote them; empty when unreadable.
    QJsonObject defaults() const;

    // Starts the program with `extraEnvironment` added to `environment()`.
    bool start(const QStringList& arguments = {},
               const QProcessEnvironment& extraEnvironment = QProcessEnvironment());
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    // Ends it (SIGTERM, then SIGKILL after `msecs`).
    void stop(int msecs = 10000);
    // The end of its standard error.
    QString log(int characters = 6000) const;

    // Waits until `condition` holds while the program runs, reading it once a round (a reading
    // of the session's windows can come out short for a moment, and a second reading must not
    // undo the first). False when the time ran out or the program ended.
    template <typename Condition>
    bool waitWhileRunning(Condition condition, int msecs)
    {
        bool met = false;
        const bool ended =
            QTest::qWaitFor([&] { return !isRunning() || (met = condition()); }, msecs);
        return ended && met && isRunning();
    }
    // What a failed step of an end-to-end test says: `what`, whether the program has ended, the
    // active and focused windows, the program's windows and the end of its log.
    QByteArray failureReport(const QString& what) const;
    // The same, with what `application` shows to assistive tools in `tree`, when there is a tree
    // and the program still runs.
    QByteArray failureReport(const QString& what, AtspiTree* tree, const QString& application) const;

    // Its visible windows.
    QList<SessionWindows::Window> windows() const;
    // Opens the menu of the card at `card` (screen coordinates) with a right click, and waits
    // until the menu's window shows (an untitled one, beside the pointer or above it at the
    // screen's foot; a card's tooltip has a title): its place, or none when no menu showed
    // within `msecs`. Keys pressed before it shows would be missed.
    std::optional<QRect> openCardMenu(const QPoint& card, int msecs);
    // Opens the details of the card at `card` through its menu: a click on the menu's first row
    // ("Show Details") once it shows. False when no menu showed within `msecs`.
    bool chooseShowDetails(const QPoint& card, int msecs);
    // Its dock panel, along the bottom edge or a side; none while it shows none.
    std::optional<SessionWindows::Window> dock() const;
    // Its gate panel: a panel typed as a dock, centred on the screen rather than along an edge;
    // none while it shows none.
    std::optional<SessionWindows::Window> gatePanel() const;

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_program;
};
