#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Intentions;

// What the intention card and its popover show of one mode's intention at a moment (`now`, which
// the views move at each minute's turn): its text or the invitation to set one, the eyebrows,
// today's count and list; and what their buttons do. The card's tick strikes the intention
// through at once and completes it, for the mode shown at the press, a moment later. Main thread
// only.
class IntentionFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* intentions READ intentionsObject WRITE setIntentions NOTIFY
                   intentionsChanged)
    Q_PROPERTY(QString modeID READ modeID WRITE setModeID NOTIFY changed)
    Q_PROPERTY(QString modeName READ modeName WRITE setModeName NOTIFY changed)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)

    Q_PROPERTY(bool hasIntention READ hasIntention NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The intentions finished today in every mode.
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // The small set-up face's words: "Set one", or "2 done".
    Q_PROPERTY(QString setupAction READ setupAction NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString largeEyebrow READ largeEyebrow NOTIFY changed)
    // From the tick until the intention is completed.
    Q_PROPERTY(bool ticked READ ticked NOTIFY changed)
    // The popover's title, the field's placeholder and the main button's title.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY changed)
    // Today's finished intentions, newest first: { text, time }.
    Q_PROPERTY(QVariantList doneRows READ doneRows NOTIFY changed)

public:
    // How long the struck-through intention stays before it is completed.
    static constexpr int tickDelay = 650; // ms

    explicit IntentionFace(QObject* parent = nullptr);
    ~IntentionFace() override;

    QObject* intentionsObject() const;
    void setIntentions(QObject* intentions);
    const QString& modeID() const { return m_modeID; }
    void setModeID(const QString& id);
    const QString& modeName() const { return m_modeName; }
    void setModeName(const QString& name);
    QDateTime now() const;
    void setNow(const QDateTime& now);

    bool hasIntention() const;
    QString text() const;
    int count() const;
    QString help() const;
    QString setupAction() const;
    QString eyebrow() const;
    QString largeEyebrow() const;
    bool ticked() const { return m_ticked; }
    QString title() const { return m_modeName + QStringLiteral(" intention"); }
    QString placeholder() const;
    QString mainTitle() const;
    QVariantList doneRows() const;

    // The card's tick button.
    Q_INVOKABLE void tick();
    // Whether the popover's main button may save `draft`: something besides spaces and tabs,
    // and not the intention as it stands.
    Q_INVOKABLE bool canSave(const QString& draft) const;
    // Sets the mode's intention to `draft` (trimmed; nothing left clears it).
    Q_INVOKABLE void save(const QString& draft);
    // The popover's "Done": completes the intention at once.
    Q_INVOKABLE void tickOff();

Q_SIGNALS:
    void intentionsChanged();
    void changed();

private:
    QPointer<Intentions> m_intentions;
    QList<QMetaObject::Connection> m_watches;
    QString m_modeID;
    QString m_modeName;
    QDateTime m_now;
    bool m_ticked = false;
};
