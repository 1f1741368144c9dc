#pragma once

#include "Pelorin/Core/SafeFileWriter.h"
#include "Pelorin/Platform/Clock.h"

#include <QHash>
#include <QJsonDocument>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// The note widget's notes: one free text per mode, by mode id, kept in "Notes.json" in the
// Application Support folder as one JSON object of strings. The file is read and parsed on the
// worker "app.pelorin.notes" (one of megabytes takes a tenth of a second and more), and its notes
// arrive with `notesChanged`, `loaded` from then on. A burst of edits is written once, a second
// after the last, encoded and written atomically on that worker; an edit still waiting when Pelorin
// quits is written then. Nothing is written before the file's notes have arrived: an edit made
// before then wins over the file's note of its mode and keeps the others. A file that can't be
// read, or that is larger than `largestFile` (it is then not read at all), starts the notes empty
// and is set aside before anything is written in its place; an edit that would make the file larger
// than that is refused, so that what is written is read back. Main thread only.
class QuickNotes final : public QObject {
    Q_OBJECT

public:
    // How long after the last edit the notes are written.
    static constexpr double saveDelay = 1.0;
    // The largest notes file that is read: far more than notes typed in the editor come to, and
    // little enough to read and hold at once.
    static constexpr qint64 largestFile = 4 * 1024 * 1024;

    // `path` empty: "Notes.json" in the Application Support folder.
    explicit QuickNotes(Clock& clock, const QString& path = {}, QObject* parent = nullptr);
    // Writes an edit still waiting (after the file's notes, waiting for them if they are still
    // on their way), and waits for the writes.
    ~QuickNotes() override;

    // The file's notes have arrived (or there was none, or it could not be read).
    bool loaded() const { return m_loaded; }

    // Mode id to its note; an empty note has no entry.
    const QHash<QString, QString>& notes() const { return m_notes; }
    // The mode's note; empty when it has none.
    Q_INVOKABLE QString note(const QString& modeID) const;
    // Stores the mode's note as typed (blanks and line breaks included), or removes it when the
    // text is empty; tells every time, and writes a second after the last edit. Answers false and
    // changes nothing when the notes would no longer fit in `largestFile` (`takes`).
    Q_INVOKABLE bool set(const QString& text, const QString& modeID);
    // Whether the notes, with `text` as the mode's note, still come to at most `largestFile`
    // once written. Until the file's notes have arrived, what they take is not known: only an
    // edit that grows no note is taken.
    bool takes(QStringView text, const QString& modeID) const;

    // The notes file was there but could not be read (damaged, or past `largestFile`): it is
    // kept as it is until the first edit sets it aside.
    bool unreadable() const { return m_unreadable; }

    // Waits until every write posted so far has run.
    void flush();

    // The notes a stored document gives, by mode id, without the empty ones; none when it isn't
    // an object of texts.
    static std::optional<QHash<QString, QString>> storedNotes(const QJsonDocument& document);

Q_SIGNALS:
    void notesChanged();

private:
    // What the worker made of the file.
    struct Stored;

    void load();
    static Stored read(const QString& path);
    // The file's notes have arrived: merged under the edits made before, and written if an edit
    // waits for them.
    void received();
    void save();
    // What the mode's note takes in the file, its key and punctuation included (an upper bound).
    static qsizetype storedSize(const QString& modeID, QStringView text);

    Clock& m_clock;
    QHash<QString, QString> m_notes;
    // What each note takes in the file, and all of them together with the braces around them.
    QHash<QString, qsizetype> m_storedSizes;
    qsizetype m_storedBytes = 2;
    bool m_unreadable = false;
    bool m_loaded = false;
    // Filled on the worker, read on the main thread once it has arrived.
    std::shared_ptr<Stored> m_stored;
    // The modes edited before the file's notes arrived: their file's notes give way.
    QSet<QString> m_editedEarly;
    // A write waits for the file's notes.
    bool m_saveWaiting = false;
    Clock::Handle m_pendingSave;
    SafeFileWriter m_file;
};
