#pragma once

#include <QObject>

// The calendar's events for the calendar widget and the mode suggestions. Reads only while a
// widget shows it (`isActive`). Main thread only.
class CalendarFeed final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)

public:
    explicit CalendarFeed(QObject* parent = nullptr);
    ~CalendarFeed() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

Q_SIGNALS:
    void isActiveChanged();

private:
    bool m_isActive = false;
};
