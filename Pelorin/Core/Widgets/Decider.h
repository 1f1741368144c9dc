#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Pelorin/Platform/Clock.h"

#include <optional>

class Defaults;

// The decide widget's model: flips a coin, rolls a die, answers yes or no, or picks one of the
// user's own options. A roll draws its outcome at once and publishes it after a short pause, in
// which the views show the roll in motion. The kind and the options are kept in the user
// defaults. Main thread only.
class Decider final : public QObject {
    Q_OBJECT
    // The kind by its stored name: "coin", "dice", "yesNo" or "list".
    Q_PROPERTY(QString kind READ kindName WRITE setKindName NOTIFY kindChanged)
    // One option per line.
    Q_PROPERTY(QString options READ options WRITE setOptions NOTIFY optionsChanged)
    // The last published outcome; null before the first and after a change of kind.
    Q_PROPERTY(QVariant result READ resultValue NOTIFY resultChanged)
    // The face (1 to 6) of the last published die roll; null after any other kind of draw.
    Q_PROPERTY(QVariant number READ numberValue NOTIFY numberChanged)
    Q_PROPERTY(bool isRolling READ isRolling NOTIFY isRollingChanged)
    // Rolls started since launch.
    Q_PROPERTY(int rolls READ rolls NOTIFY rollsChanged)

public:
    enum class Kind { coin, dice, yesNo, list };
    static QString rawValue(Kind kind);
    // Exact stored names only.
    static std::optional<Kind> kindFromRawValue(const QString& name);
    static const QList<Kind>& allKinds();

    struct Draw {
        QString result;
        std::optional<int> number;
        bool operator==(const Draw&) const = default;
    };

    // The pause between the start of a roll and its outcome, in seconds.
    static constexpr double rollPause = 0.65;

    Decider(Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~Decider() override;

    Kind kind() const { return m_kind; }
    // Stores the kind, also when it stays, and clears the result.
    void setKind(Kind kind);
    QString kindName() const { return rawValue(m_kind); }
    // A name that is no kind is ignored.
    void setKindName(const QString& name);

    const QString& options() const { return m_options; }
    // Stores the text, also when it stays.
    void setOptions(const QString& options);
    // The options' lines, trimmed, without empty ones, in order; duplicates stay.
    QStringList choices() const { return choices(m_options); }
    static QStringList choices(const QString& options);

    const std::optional<QString>& result() const { return m_result; }
    const std::optional<int>& number() const { return m_number; }
    QVariant resultValue() const;
    QVariant numberValue() const;
    bool isRolling() const { return m_isRolling; }
    int rolls() const { return m_rolls; }

    // Starts a roll unless one is under way.
    Q_INVOKABLE void roll();

    // One fair draw from the system's secure random source; "Add options" for a list without
    // choices.
    static Draw draw(Kind kind, const QStringList& choices);

Q_SIGNALS:
    void kindChanged();
    void optionsChanged();
    void resultChanged();
    void numberChanged();
    void isRollingChanged();
    void rollsChanged();

private:
    void finish(Kind rolled, const Draw& drawn);
    void setResult(const std::optional<QString>& result);
    void setNumber(const std::optional<int>& number);

    Defaults& m_defaults;
    Clock& m_clock;
    Kind m_kind = Kind::coin;
    QString m_options;
    std::optional<QString> m_result;
    std::optional<int> m_number;
    bool m_isRolling = false;
    int m_rolls = 0;
    // The pause of the roll under way.
    Clock::Handle m_pause;
};
