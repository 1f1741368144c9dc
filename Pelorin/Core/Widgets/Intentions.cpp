#include "Pelorin/Core/Widgets/Intentions.h"

Intentions::Intentions(QObject* parent) : QObject(parent) {}

Intentions::~Intentions() = default;

QList<Intentions::Done> Intentions::doneToday() const
{
    return {};
}
