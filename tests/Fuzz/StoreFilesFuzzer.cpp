// Reads arbitrary bytes the way the shelf's and the notes' files are read (JSON within the
// files' bounds) and takes the document as a shelf and as notes: a shelf never holds more than
// its limit; notes never keep an empty text.
#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/Core/Widgets/QuickNotes.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    if (const std::optional<QList<QUrl>> files = FileShelf::storedFiles(document)) {
        if (files->size() > FileShelf::limit)
            __builtin_trap();
    }
    if (const std::optional<QHash<QString, QString>> notes = QuickNotes::storedNotes(document)) {
        for (const QString& note : *notes) {
            if (note.isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
