#pragma once

// The question asked before the Trash is emptied for good: Pelorin comes to the front with a
// modal alert whose first button, "Empty Trash", is the destructive one.
class TrashAlert {
public:
    // True when the user chose to empty the Trash; any other answer, or closing the alert, is
    // false.
    static bool confirmEmpty();
};
