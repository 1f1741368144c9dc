#pragma once

#include "Pelorin/Core/Widgets/DailyLine.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/Widgets/ContextFace.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the daily-line card and its details show: the line of the day (looked at again every
// minute, so a new day brings its line within a minute of midnight, and after every change of the
// model), each kind's caption, symbol and type, and the texts to show, hover and copy.
class DailyFace : public ContextFace {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* daily READ dailyObject WRITE setDaily NOTIFY changed)
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    // The text as a larger face and the details show it: a quotation in typographic quotes.
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    // The details' second line: "— " and the author for a quotation, the meaning for a word.
    Q_PROPERTY(QString shownDetail READ shownDetail NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool serif READ serif NOTIFY changed)
    // The card's tooltip, and what Copy puts on the clipboard: the text, " — " and the detail.
    Q_PROPERTY(QString joined READ joined NOTIFY changed)

public:
    using Kind = DailyLine::Kind;

    explicit DailyFace(QObject* parent = nullptr);
    ~DailyFace() override;

    QObject* dailyObject() const { return m_daily; }
    void setDaily(QObject* daily);
    QStringList kinds() const;

    QString kindName() const { return DailyLine::rawValue(kind()); }
    QString text() const { return m_line.text; }
    QString detail() const { return m_line.detailText(); }
    bool hasDetail() const { return m_line.hasDetail(); }
    QString shownText() const { return shownText(kind(), m_line); }
    QString shownDetail() const { return shownDetail(kind(), m_line); }
    QString caption() const { return caption(kind()); }
    QString symbol() const { return symbol(kind()); }
    bool serif() const { return kind() != Kind::prompt; }
    QString joined() const { return joined(m_line); }

    // Puts the line, as `joined`, on the clipboard.
    Q_INVOKABLE void copy() const;
    // The picker's label of a kind: "Word", "Prompt", "Quote".
    Q_INVOKABLE static QString segment(const QString& kind);

    static QString caption(Kind kind);
    static QString symbol(Kind kind);
    static QString shownText(Kind kind, const DailyLine::Line& line);
    static QString shownDetail(Kind kind, const DailyLine::Line& line);
    static QString joined(const DailyLine::Line& line);
    // The size of the line's type on a card `height` tall.
    Q_INVOKABLE static double lineSize(double height, bool small);

Q_SIGNALS:
    void changed();

private:
    Kind kind() const { return m_daily ? m_daily->kind() : Kind::word; }
    Clock* clock() const;
    void placeChanged() override { tick(); }
    void tick();
    void look();

    QPointer<DailyLine> m_daily;
    Clock::Handle m_minutes;
    DailyLine::Line m_line;
};
