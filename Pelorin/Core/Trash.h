#pragma once

#include "Pelorin/Core/Notice.h"
#include "Pelorin/Platform/Clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class TrashFolder;

// The dock's Trash: whether it holds items, emptying it after the user confirms, moving dropped
// files into it and showing it. While enabled it is counted at once, whenever the Trash reports a
// change and, unless it reports every change, every 3 s; one count runs at a time, and a count
// asked for meanwhile runs once after it. Main thread only.
class Trash final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFull READ isFull NOTIFY isFullChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)

public:
    // The confirmation shown before emptying.
    struct Alert {
        QString message;
        QString informativeText;
        QString confirmButton; // destructive
        QString cancelButton;
    };
    static const Alert& emptyAlert();

    static constexpr double countInterval = 3.0;

    Trash(TrashFolder& folder, Clock& clock, QObject* parent = nullptr);
    ~Trash() override;

    bool isFull() const { return m_isFull; }
    bool isEnabled() const { return m_isEnabled; }
    // Turning it on counts at once; turning it off keeps `isFull` as it is.
    void setIsEnabled(bool enabled);

    // Asks `confirmEmpty`; once it says yes, empties the Trash and, while enabled, counts it again.
    void empty();
    // Moves the files into the Trash; marks it full when anything was moved.
    void moveToTrash(const QList<QUrl>& files);
    // Shows the Trash in the file manager; when nothing can, tells the user with
    // `cannotOpenNotice()` through `tell`.
    void open();
    static const Notice& cannotOpenNotice();

    // Brings Pelorin to the front and asks the user with `emptyAlert()`, then calls the answer
    // it is given, true to go on. Unset: nothing is emptied.
    std::function<void(const std::function<void(bool)>& answer)> confirmEmpty;
    // Shows the user a notice; unset: it is only logged.
    std::function<void(const Notice&)> tell;

Q_SIGNALS:
    void isFullChanged();
    void isEnabledChanged();

private:
    void refresh();
    void setIsFull(bool full);

    TrashFolder& m_folder;
    bool m_isFull = false;
    bool m_isEnabled = false;
    bool m_counting = false;
    bool m_countAgain = false;
    Clock::Handle m_timer;
};
