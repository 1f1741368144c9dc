#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Word counts of the focused document. Reads only while a widget shows it (`isActive`).
// Main thread only.
class WordCount final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)

public:
    // One reading of the focused document.
    struct Reading {
        QString appName; // the app the text belongs to
        int words = 0;
        int characters = 0; // user-perceived characters
        std::optional<int> selectedWords; // present when at least 2 words are selected
        bool operator==(const Reading&) const = default;
    };

    explicit WordCount(QObject* parent = nullptr);
    ~WordCount() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

    // Told of every reading.
    std::function<void(const Reading&)> onRead;

Q_SIGNALS:
    void isActiveChanged();

private:
    bool m_isActive = false;
};
