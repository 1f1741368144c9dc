#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/FocusedText.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class RunningApps;

// Word counts of the text area the user is typing in, in the app at the front. While a widget
// shows it (`isActive`) it reads that text area whenever the focus moves, the text or its
// selection changes, or another app comes to the front: one read at a time, the text fetched and
// counted off the main thread. Main thread only.
class WordCount final : public SwitchedFeed {
    Q_OBJECT
    // { appName, words, characters, selectedWords (only with 2 or more) }, or undefined.
    Q_PROPERTY(QVariant reading READ readingValue NOTIFY readingChanged)
    // Whether other programs' texts can be read here (an accessibility bus answers).
    Q_PROPERTY(bool isTrusted READ isTrusted NOTIFY isTrustedChanged)
    // The name of the app at the front when it shows nothing to assistive tools, so none of its
    // text can be read; empty otherwise.
    Q_PROPERTY(QString unreadableApp READ unreadableApp NOTIFY unreadableAppChanged)

public:
    // One reading of the focused text area.
    struct Reading {
        QString appName; // the app the text belongs to
        int words = 0;
        int characters = 0; // user-perceived characters
        std::optional<int> selectedWords; // present when at least 2 words are selected
        bool operator==(const Reading&) const = default;
    };

    // Texts longer than this, in characters or in UTF-16 code units, are not counted.
    static constexpr int limit = 2'000'000;

    WordCount(FocusedText& focusedText, RunningApps& apps, QObject* parent = nullptr);
    ~WordCount() override;

    const std::optional<Reading>& reading() const { return m_reading; }
    bool isTrusted() const { return m_isTrusted; }
    const QString& unreadableApp() const { return m_unreadableApp; }
    // A read or its count is under way.
    bool isReading() const { return m_isReading; }

    // Whether a word-count card shows in any mode, current or not: while so, the apps that start
    // meanwhile can be read once a card shows, and switching modes leaves the desktop's
    // accessibility switch alone.
    void setStandingBy(bool standingBy);

    // Told of every reading, equal to the last one or not.
    std::function<void(const Reading&)> onRead;

    // The words of a text: its Unicode word segments that hold a letter, a digit or an ideograph.
    static int countWords(const QString& text);
    // The user-perceived characters of a text (extended grapheme clusters).
    static int countCharacters(const QString& text);
    // The reading of a text area of `appName`; none when the text is over the limit.
    static std::optional<Reading> readingOf(const QString& appName, const FocusedText::Content& content);

Q_SIGNALS:
    void readingChanged();
    void isTrustedChanged();
    void unreadableAppChanged();

protected:
    void start() override;
    void stop() override;

private:
    void read();
    void apply(const QString& appName, const std::optional<Reading>& result,
               bool appIsAccessible = true);
    void setReading(const std::optional<Reading>& reading);
    void setIsTrusted(bool trusted);
    void setUnreadableApp(const QString& appName);
    QVariant readingValue() const;

    FocusedText& m_focusedText;
    RunningApps& m_apps;
    SerialQueue m_queue{QStringLiteral("app.pelorin.wordcount")};
    std::optional<Reading> m_reading;
    bool m_isTrusted = true;
    QString m_unreadableApp;
    // A read is under way (fetch and count); a change meanwhile reads again once it is over.
    bool m_isReading = false;
    bool m_readAgain = false;
    // None until first set: the first call always reaches the focused text.
    std::optional<bool> m_standingBy;
};
