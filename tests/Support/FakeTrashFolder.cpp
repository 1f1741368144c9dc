#include "FakeTrashFolder.h"

FakeTrashFolder::FakeTrashFolder(QObject* parent) : TrashFolder(parent) {}

void FakeTrashFolder::count(std::function<void(std::optional<qint64>)> done)
{
    ++countRequests;
    counts.append(std::move(done));
}

void FakeTrashFolder::empty(std::function<void(bool)> done)
{
    empties.append(std::move(done));
}

void FakeTrashFolder::moveToTrash(const QList<QUrl>& files, std::function<void(int)> done)
{
    moved.append(files);
    moves.append(std::move(done));
}

bool FakeTrashFolder::answerCount(std::optional<qint64> items)
{
    if (counts.isEmpty())
        return false;
    counts.takeFirst()(items);
    return true;
}

bool FakeTrashFolder::answerEmpty(bool emptied)
{
    if (empties.isEmpty())
        return false;
    empties.takeFirst()(emptied);
    return true;
}

bool FakeTrashFolder::answerMove(int count)
{
    if (moves.isEmpty())
        return false;
    moves.takeFirst()(count);
    return true;
}
