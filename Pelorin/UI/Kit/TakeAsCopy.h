#pragma once

class QDropEvent;

// Accepts a drop or a drag over an item as a copy where the source allows it, else as the source
// proposes: a source that offers to move then never deletes what it gave.
void takeAsCopy(QDropEvent* event);
