#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

class QuickNotes;

// What the note card and its popover show of one mode's note: the note without blanks at its
// ends, or the placeholder of the size when that leaves nothing; the titles; and the edits the
// popover writes through. The popover's editor takes notes up to `editableBytes` and
// `editableLines`: a longer note is kept as it is, shown with a notice in place of the editor, and
// an edit that would take a note past either bound, or the notes of every mode past what their
// file holds, is refused. Main thread only.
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
    // The note fits the popover's editor.
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    // What the popover says of a note too long for its editor, of an edit it refused or of saved
    // notes that couldn't be opened; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // The editor breaks lines anywhere, not only between words: the note (or a paste about to
    // come) holds a word longer than `longestWord`, which breaking at words lays out in time
    // that grows with the square of its length.
    Q_PROPERTY(bool wrapsAnywhere READ wrapsAnywhere NOTIFY changed)
    // The notes' file has been read: until then the note is not known, and the editor takes no
    // typing.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

public:
    // The most of a note that the face shows.
    static constexpr int shownLength = 240;
    // The longest note the popover's editor takes, in bytes of UTF-8 and in lines: one it lays
    // out and edits without holding up the dock.
    static constexpr qsizetype editableBytes = 64 * 1024;
    static constexpr int editableLines = 2000;
    // The longest run of characters without a blank that the editor wraps only between words.
    static constexpr int longestWord = 1000;

    // Whether the editor takes `text`: at most `editableBytes` and `editableLines`, a line
    // ending at each line break (LF, CR, CR LF or a Unicode line or paragraph separator). A text
    // longer than the bound is told apart without reading all of it.
    static bool fitsEditor(QStringView text);
    // Whether `text` holds more than `longestWord` characters in a row with no blank or line
    // break among them.
    static bool hasLongWord(QStringView text);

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
    bool editable() const;
    QString notice() const;
    bool wrapsAnywhere() const;
    bool loaded() const;

    // The popover opens: the text its editor starts from (none for a note too long for it); an
    // edit refused before is forgotten.
    Q_INVOKABLE QString open();
    // The popover's editor: the whole text after each edit. Stores it and answers true; answers
    // false and leaves the note as it was when the text, or the note it would replace, is past
    // the editor's bounds.
    Q_INVOKABLE bool edit(const QString& text);
    // Whether putting `inserted` in place of the note's characters from `selectionStart` to
    // `selectionEnd` keeps the note within the editor's bounds; a refusal shows in `notice`.
    bool mayInsert(QStringView inserted, int selectionStart, int selectionEnd);
    // `mayInsert` with the clipboard's text: asked before the editor pastes, so that a paste
    // past the bounds is refused before the editor takes it in.
    Q_INVOKABLE bool mayPaste(int selectionStart, int selectionEnd);

Q_SIGNALS:
    void notesChanged();
    void changed();

private:
    QPointer<QuickNotes> m_notes;
    QMetaObject::Connection m_watch;
    QString m_modeID;
    QString m_modeName;
    bool m_small = false;
    // Why the last edit or paste was refused: the note past the editor's bounds, or the notes
    // of every mode past what their file holds; cleared by the next edit kept.
    enum class Refusal { none, tooLong, notesFull };
    Refusal m_refused = Refusal::none;
    void refuse(Refusal why);
    // A paste let through brings a word past `longestWord`: the editor wraps anywhere before it
    // takes it in. Cleared by the next edit.
    bool m_longWordComing = false;
};
