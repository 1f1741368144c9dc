#pragma once

#include <functional>

// The question asked before the Trash is emptied for good: Pelorin comes to the front with an
// alert whose default button, "Empty Trash", is the destructive one.
class TrashAlert {
public:
    // Answers true when the user chose to empty the Trash; any other answer, or closing the
    // alert, is false.
    static void confirmEmpty(const std::function<void(bool)>& answer);
};
