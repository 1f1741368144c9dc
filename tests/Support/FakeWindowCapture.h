#pragma once

#include "Pelorin/Platform/WindowCapture.h"

#include <QHash>

// Windows and pictures that a test sets up. Answers come at once, unless `holdWindows` keeps the
// window list waiting for `answerWindows()`. Every capture and raise is recorded.
class FakeWindowCapture final : public WindowCapture {
public:
    struct Capture {
        quint32 window = 0;
        QSize size;
        bool operator==(const Capture&) const = default;
    };

    bool isAllowed() const override { return allowed; }
    bool requestAccess() override;
    bool canAccessChange() const override { return accessCanChange; }
    void windows(std::function<void(std::optional<QList<Window>>)> done) override;
    void capture(quint32 window, QSize size,
                 std::function<void(std::optional<QImage>)> done) override;
    bool raise(quint32 window) override;

    // Answers the held window lists with the current `windowList`.
    void answerWindows();

    bool allowed = true;
    bool grantsOnRequest = true;
    bool accessCanChange = true;
    int accessRequests = 0;
    // Nothing: the list can't be had.
    std::optional<QList<Window>> windowList = QList<Window>{};
    bool holdWindows = false;
    // Windows whose capture fails.
    QList<quint32> failing;
    // Windows that still exist for `raise`.
    QList<quint32> existing;

    int windowRequests = 0;
    QList<Capture> captures;
    QList<quint32> raised;

private:
    QList<std::function<void(std::optional<QList<Window>>)>> m_held;
};
