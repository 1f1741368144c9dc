#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clipboard.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The model of the clipboard widget: the last ten plain texts the user copied, newest first, no
// two equal. While switched on it hears the clipboard's changes and reads each new copy off the
// main thread; copies that password managers and other programs mark as secret, passing or made
// by themselves are never read. Nothing is kept across launches. Main thread only.
class ClipboardHistory final : public SwitchedFeed {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)

public:
    static constexpr int limit = 10;

    explicit ClipboardHistory(Clipboard& clipboard, QObject* parent = nullptr);
    ~ClipboardHistory() override;

    const QStringList& items() const { return m_items; }

    // Puts the text back on the clipboard and makes it the newest entry. Works on or off.
    Q_INVOKABLE void copy(const QString& text);
    // Empties the history; observers hear of it even when it was empty.
    Q_INVOKABLE void clear();

    // The types whose copies are never recorded: concealed, passing and made-up copies, and a
    // password manager's own type.
    static const QSet<QString>& skippedTypes();
    // Whether the text of a copy with this offer may be read at all.
    static bool mayRecord(const Clipboard::Offer& offer);
    // Whether two texts are the same entry: the same once both are in composed normal form.
    static bool same(const QString& a, const QString& b);

Q_SIGNALS:
    void itemsChanged();

protected:
    void start() override;
    void stop() override;

private:
    void changed();
    void read();
    void remember(const QString& text);

    Clipboard& m_clipboard;
    QStringList m_items;
    // Counts the changes heard and the events that make a read under way stale (a copy of ours,
    // a stop); a read is recorded only when none came in between.
    quint64 m_generation = 0;
    bool m_reading = false;
    bool m_readAgain = false;
};
