#pragma once

#include "Pelorin/Core/Widgets/Decider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the decide card and its details show of the decider: each kind's words and symbols, the
// texts of a roll in motion and of its outcome, and the token's face.
class DecideFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* decider READ deciderObject WRITE setDecider NOTIFY changed)
    // The kinds' stored names, in order, for the kind picker.
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // The roll button's title and tooltip: "Flip" for the coin, else "Roll".
    Q_PROPERTY(QString button READ button NOTIFY changed)
    // The line under a small card's token (empty for the die, which shows alone).
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool showsCaption READ showsCaption NOTIFY changed)
    // The main line of a larger card.
    Q_PROPERTY(QString mainText READ mainText NOTIFY changed)
    // The main line shows an outcome (or a roll in motion) rather than the prompt.
    Q_PROPERTY(bool showsOutcome READ showsOutcome NOTIFY changed)
    // The outcome line of the details: "…", the outcome, or nothing.
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
    // The token: the coin's letter, the die's symbol, the thumb's symbol.
    Q_PROPERTY(QString coinLetter READ coinLetter NOTIFY changed)
    Q_PROPERTY(QString dieSymbol READ dieSymbol NOTIFY changed)
    Q_PROPERTY(QString tokenSymbol READ tokenSymbol NOTIFY changed)

public:
    using Kind = Decider::Kind;

    explicit DecideFace(QObject* parent = nullptr);
    ~DecideFace() override;

    QObject* deciderObject() const { return m_decider; }
    void setDecider(QObject* decider);
    QStringList kinds() const;

    QString kindName() const { return Decider::rawValue(kind()); }
    QString label() const { return label(kind()); }
    QString symbol() const { return symbol(kind()); }
    QString help() const { return help(kind()); }
    QString button() const { return button(kind()); }
    QString caption() const { return caption(kind(), result(), rolling()); }
    bool showsCaption() const { return kind() != Kind::dice; }
    QString mainText() const { return mainText(kind(), result(), rolling()); }
    bool showsOutcome() const { return rolling() || result().has_value(); }
    QString outcome() const { return outcome(result(), rolling()); }
    QString coinLetter() const { return coinLetter(result()); }
    QString dieSymbol() const { return dieSymbol(number()); }
    QString tokenSymbol() const { return tokenSymbol(kind(), result()); }

    // The kind's name on the card and in the picker: "Coin", "Dice", "Yes / No", "Pick one".
    Q_INVOKABLE static QString labelOf(const QString& kind);
    static QString label(Kind kind);
    static QString symbol(Kind kind);
    static QString verb(Kind kind);
    static QString help(Kind kind);
    static QString button(Kind kind);
    static QString caption(Kind kind, const std::optional<QString>& result, bool rolling);
    static QString mainText(Kind kind, const std::optional<QString>& result, bool rolling);
    static QString outcome(const std::optional<QString>& result, bool rolling);
    static QString coinLetter(const std::optional<QString>& result);
    static QString dieSymbol(const std::optional<int>& number);
    // The still token of the yes/no and list kinds.
    static QString tokenSymbol(Kind kind, const std::optional<QString>& result);

Q_SIGNALS:
    void changed();

private:
    Kind kind() const { return m_decider ? m_decider->kind() : Kind::coin; }
    std::optional<QString> result() const
    {
        return m_decider ? m_decider->result() : std::nullopt;
    }
    std::optional<int> number() const { return m_decider ? m_decider->number() : std::nullopt; }
    bool rolling() const { return m_decider && m_decider->isRolling(); }

    QPointer<Decider> m_decider;
};
