/*
 * Counts the words and characters of the text being typed in the frontmost app. A text change or
 * an app switch leads to `read`, which asks for the focused text, has it counted on a queue and
 * ends in `apply`, where the result is kept and announced. One read runs at a time; triggers that
 * arrive meanwhile are folded into a single further read.
 */
#include "Pelorin/Core/Widgets/WordCount.h"

#include "Pelorin/Platform/RunningApps.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <utility>

WordCount::WordCount(FocusedText& focusedText, RunningApps& apps, QObject* parent)
    : SwitchedFeed(parent), m_focusedText(focusedText), m_apps(apps)
{
    connect(&m_focusedText, &FocusedText::changed, this, [this] {
        if (isActive())
            read();
    });
    connect(&m_apps, &RunningApps::activated, this, [this] {
        if (isActive())
            read();
    });
}

WordCount::~WordCount()
{
    // Withdraws the two requests made to the text reader without going through `stop`, which would
    // also emit change signals.
    if (isActive())
        m_focusedText.setWatching(false);
    if (m_standingBy.value_or(false))
        m_focusedText.setStandingBy(false);
}

void WordCount::setStandingBy(bool standingBy)
{
    // `m_standingBy` is empty until the first call, so even a first `false` differs from it and is
    // passed on.
    if (standingBy == m_standingBy)
        return;
    m_standingBy = standingBy;
    m_focusedText.setStandingBy(standingBy);
}

int WordCount::countWords(const QString& text)
{
    int words = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype from = 0;
    // Boundaries also enclose spaces and punctuation, so a segment counts only if it holds a
    // letter or digit, and then once. "Hi, 42!" splits into "Hi", ",", a space, "42" and "!",
    // which gives 2.
    while (finder.toNextBoundary() != -1) {
        const qsizetype to = finder.position();
        for (qsizetype i = from; i < to; ++i) {
            char32_t code = text.at(i).unicode();
            // A character outside the basic plane takes two code units and must be joined before
            // it is classified; a lone half isn't a letter.
            if (QChar::isHighSurrogate(code) && i + 1 < to && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            // Ideographs are letters (Lo) as well.
            if (QChar::isLetterOrNumber(code)) {
                ++words;
                break;
            }
        }
        from = to;
    }
    return words;
}

int WordCount::countCharacters(const QString& text)
{
    int characters = 0;
    // Counts what a reader sees as one character: "e" followed by a combining accent is two code
    // units but adds 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++characters;
    return characters;
}

std::optional<WordCount::Reading> WordCount::readingOf(const QString& appName,
                                                        const FocusedText::Content& content)
{
    if (content.text.size() > limit)
        return std::nullopt;
    Reading reading{appName, countWords(content.text), countCharacters(content.text), std::nullopt};
    if (content.selection) {
        const int selected = countWords(*content.selection);
        // A selection of one word is left out, so `selectedWords` is either empty or at least 2.
        if (selected >= 2)
            reading.selectedWords = selected;
    }
    return reading;
}

void WordCount::start()
{
    // Reads at once as well, because text already there may not change for a while.
    m_focusedText.setWatching(true);
    read();
}

void WordCount::stop()
{
    m_focusedText.setWatching(false);
    // `m_isReading` stays set, since an answer may still be on its way; `apply` clears it. A
    // restart before then only asks for another read.
    m_readAgain = false;
    setReading(std::nullopt);
    setUnreadableApp(QString());
}

void WordCount::read()
{
    setIsTrusted(m_focusedText.isAvailable());
    if (!m_isTrusted)
        return;
    if (m_isReading) {
        m_readAgain = true;
        return;
    }
    const std::optional<RunningApps::App> front = m_apps.frontmostApplication();
    // Returning here keeps the last reading.
    if (!front)
        return;
    // In Pelorin itself the card goes on showing the text the user was typing in before.
    if (front->pid == m_apps.currentProcess())
        return;
    // The name is fixed now, so the result belongs to the app that was in front when the read
    // began.
    const QString appName =
        front->localizedName.isEmpty() ? QStringLiteral("app") : front->localizedName;
    // Both outcomes below must end in `apply`, or no later read would start.
    m_isReading = true;
    m_focusedText.read(front->pid, limit, this, [this, appName](FocusedText::Read answer) {
        setIsTrusted(answer.available);
        if (!answer.content) {
            apply(appName, std::nullopt, answer.appIsAccessible);
            return;
        }
        // Counting a long text takes a while: off the main thread too.
        m_queue.run<std::optional<Reading>>(
            [appName, content = std::move(*answer.content)] { return readingOf(appName, content); },
            this, [this, appName](std::optional<Reading> reading) { apply(appName, reading); });
    });
}

void WordCount::apply(const QString& appName, const std::optional<Reading>& result,
                      bool appIsAccessible)
{
    // Cleared before the activity check, so that a feed stopped in the meantime can read again
    // once restarted.
    m_isReading = false;
    if (!isActive())
        return;
    setUnreadableApp(appIsAccessible ? QString() : appName);
    if (!result) {
        // The focus left the text area inside the same app: the last reading stays. Another
        // app at the front, where nothing can be read: it goes.
        if (m_reading && m_reading->appName != appName)
            setReading(std::nullopt);
    } else {
        // `onRead` hears of each successful reading, while `readingChanged` is emitted only when
        // the values differ.
        setReading(result);
        if (onRead)
            onRead(*result);
    }
    // The flag is cleared before the call because `read` may lead to it being set again.
    if (std::exchange(m_readAgain, false))
        read();
}

void WordCount::setReading(const std::optional<Reading>& reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    Q_EMIT readingChanged();
}

void WordCount::setIsTrusted(bool trusted)
{
    if (trusted == m_isTrusted)
        return;
    m_isTrusted = trusted;
    Q_EMIT isTrustedChanged();
}

void WordCount::setUnreadableApp(const QString& appName)
{
    if (appName == m_unreadableApp)
        return;
    m_unreadableApp = appName;
    Q_EMIT unreadableAppChanged();
}

QVariant WordCount::readingValue() const
{
    // Without a reading the value is an invalid variant, and `selectedWords` is a missing key
    // rather than 0.
    if (!m_reading)
        return {};
    QVariantMap value{{QStringLiteral("appName"), m_reading->appName},
                      {QStringLiteral("words"), m_reading->words},
                      {QStringLiteral("characters"), m_reading->characters}};
    if (m_reading->selectedWords)
        value.insert(QStringLiteral("selectedWords"), *m_reading->selectedWords);
    return value;
}
