#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The language model that judges, sorts and sums up on this machine. Every question runs in a
// conversation of its own, made from fixed instructions, with no history from earlier ones; its
// answer comes back on the main thread without blocking it.
class LanguageModel : public QObject {
    Q_OBJECT
public:
    // One property of an answer's form: free text, a flag, or one of a list of texts.
    struct Property {
        enum class Kind { text, boolean, choice };
        QString name;
        QString description; // what the model is told the property means
        Kind kind = Kind::text;
        QString choiceName;  // the name of the list of choices
        QStringList choices; // the allowed texts, in order
        bool operator==(const Property&) const = default;

        static Property text(const QString& name, const QString& description);
        static Property boolean(const QString& name, const QString& description);
        static Property choice(const QString& name, const QString& description,
                               const QString& choiceName, const QStringList& choices);
    };
    // The form of an answer: one object with every property given, in this order.
    struct Schema {
        QString name;
        QString description;
        QList<Property> properties;
        bool operator==(const Schema&) const = default;
    };
    struct Options {
        bool greedy = false; // always the most likely output, without random choice
        bool operator==(const Options&) const = default;
    };

    // Called once with the answer, or with none and a readable description of the failure. A
    // schema's answer holds each property of the schema: texts and choices as strings, flags as
    // booleans, a choice always one of its list.
    using Reply =
        std::function<void(const std::optional<QJsonObject>& content, const QString& error)>;
    using TextReply = std::function<void(const std::optional<QString>& text, const QString& error)>;

    using QObject::QObject;

    // Whether the model can be used now.
    virtual bool isAvailable() const = 0;
    // Why it can't, when that is something for the user to know of (a server that belongs to
    // another user); empty otherwise. Changes come with `availabilityChanged`.
    virtual QString problem() const { return QString(); }
    // Where the model is found: the address of a model server and the name of the model there
    // (empty: the server's own). A model that needs neither ignores them.
    virtual void setServer(const QString& address, const QString& modelName) = 0;
    // Loads what a conversation with `instructions` needs ahead of its first question. Nothing
    // is reported back.
    virtual void prewarm(const QString& instructions) = 0;
    // Asks `prompt` in a new conversation made from `instructions`, for an answer in the form of
    // `schema` (which the model is also shown). The replies may come before this returns or later;
    // callers must cope with both.
    virtual void respond(const QString& instructions, const QString& prompt, const Schema& schema,
                         const Options& options, Reply reply) = 0;
    // The same for an answer in plain text.
    virtual void respond(const QString& instructions, const QString& prompt, const Options& options,
                         TextReply reply) = 0;

Q_SIGNALS:
    // `isAvailable()` or `problem()` changed.
    void availabilityChanged();
};
