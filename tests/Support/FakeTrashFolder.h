#pragma once

#include "Pelorin/Platform/TrashFolder.h"

// A Trash whose requests wait until the test answers them, in the order they were made.
class FakeTrashFolder final : public TrashFolder {
    Q_OBJECT
public:
    explicit FakeTrashFolder(QObject* parent = nullptr);

    void count(std::function<void(std::optional<qint64> items)> done) override;
    void empty(std::function<void(bool emptied)> done) override;
    void moveToTrash(const QList<QUrl>& files, std::function<void(int moved)> done) override;
    void open(std::function<void(bool)> done) override
    {
        ++opens;
        if (done)
            done(shows);
    }
    bool followsChanges() const override { return follows; }

    // Answers the oldest waiting request of that kind; false when none waits.
    bool answerCount(std::optional<qint64> items);
    bool answerEmpty(bool emptied);
    bool answerMove(int moved);

    void reportChange() { Q_EMIT changed(); }

    QList<std::function<void(std::optional<qint64>)>> counts;
    QList<std::function<void(bool)>> empties;
    QList<std::function<void(int)>> moves;
    QList<QList<QUrl>> moved; // the files of each move request
    int countRequests = 0;
    int opens = 0;
    // What `open` answers.
    bool shows = true;
    bool follows = false;
};
