#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QuickNotes;

// What the note card and its popover show of one mode's note: the note without blanks at its
// ends, or the placeholder of the size when that leaves nothing; the titles; and the edits the
// popover writes through. Main thread only.
class NoteFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* notes READ notesObject WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(QString modeID READ modeID WRITE setModeID NOTIFY changed)
    Q_PROPERTY(QString modeName READ modeName WRITE setModeName NOTIFY changed)
    Q_PROPERTY(bool small READ small WRITE setSmall NOTIFY changed)

    // The note as typed.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // Nothing but blanks and line breaks (or nothing at all).
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // What the face shows: the note trimmed and cut to `shownLength`, or the placeholder.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool italic READ italic NOTIFY changed)
    Q_PROPERTY(int maximumLines READ maximumLines NOTIFY changed)
    // "<mode name> note": the eyebrow, the popover's title and the card's tooltip.
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    // The most of a note that the face shows.
    static constexpr int shownLength = 240;

    explicit NoteFace(QObject* parent = nullptr);
    ~NoteFace() override;

    QObject* notesObject() const;
    void setNotes(QObject* notes);
    const QString& modeID() const { return m_modeID; }
    void setModeID(const QString& id);
    const QString& modeName() const { return m_modeName; }
    void setModeName(const QString& name);
    bool small() const { return m_small; }
    void setSmall(bool small);

    QString note() const;
    bool empty() const;
    QString text() const;
    bool italic() const;
    int maximumLines() const { return m_small ? 3 : 2; }
    QString title() const { return m_modeName + QStringLiteral(" note"); }

    // The popover's editor: the whole text after each edit.
    Q_INVOKABLE void edit(const QString& text);

Q_SIGNALS:
    void notesChanged();
    void changed();

private:
    QPointer<QuickNotes> m_notes;
    QMetaObject::Connection m_watch;
    QString m_modeID;
    QString m_modeName;
    bool m_small = false;
};
