/*
 * Holds the docks' values in memory and compares by key, so `values` decides which docks exist for
 * both hidingValues() and write(). Reads go through the base class unless they are deferred; then
 * they wait in a queue that the test works off one by one. Pointer moves pass through the
 * installed filter, if there is one.
 */
#include "FakeSystemDock.h"

FakeSystemDock::FakeSystemDock(QObject* parent) : SystemDock(parent) {}

SystemDock::Settings FakeSystemDock::hidingValues() const
{
    Settings result;
    // `hiding` may name docks that are absent; these are left out.
    for (auto it = hiding.docks.cbegin(); it != hiding.docks.cend(); ++it) {
        if (values.docks.contains(it.key()))
            result.docks.insert(it.key(), it.value());
    }
    return result;
}

void FakeSystemDock::readLater(
    QObject* context, std::function<void(const Settings& current, const Settings& hiding)> done)
{
    if (!deferReads) {
        SystemDock::readLater(context, std::move(done));
        return;
    }
    // The values are captured now, so a write made before answerRead() doesn't show in this
    // answer.
    pendingReads.append([guard = QPointer<QObject>(context), done = std::move(done), current = read(),
                         hiding = hidingValues()] {
        // A context destroyed in the meantime drops the reply, though the read still takes up one
        // answerRead().
        if (guard)
            done(current, hiding);
    });
}

void FakeSystemDock::answerRead()
{
    if (!pendingReads.isEmpty())
        pendingReads.takeFirst()();
}

void FakeSystemDock::write(const Settings& settings)
{
    for (auto it = settings.docks.cbegin(); it != settings.docks.cend(); ++it) {
        if (values.docks.contains(it.key()))
            values.docks.insert(it.key(), it.value());
    }
    // Recorded as asked, absent docks included: with only dock A there, a write for A and B
    // changes A, but the record holds both.
    writes.append(settings);
}

bool FakeSystemDock::installPointerFilter(PointerFilter newFilter)
{
    // Counted before the decision, so refused requests count too. A refusal leaves an earlier
    // filter in place.
    ++filterRequests;
    if (!grantsFilter)
        return false;
    filter = std::move(newFilter);
    return true;
}

void FakeSystemDock::removePointerFilter()
{
    filter = nullptr;
}

QPointF FakeSystemDock::movePointer(QPointF point) const
{
    if (!filter)
        return point;
    // A filter that gives no point lets the pointer go where it was headed.
    return filter(point).value_or(point);
}

void FakeSystemDock::setDisplays(const QList<QRectF>& bounds)
{
    displayBounds = bounds;
    Q_EMIT displaysChanged();
}
