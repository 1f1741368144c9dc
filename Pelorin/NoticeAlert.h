#pragma once

struct Notice;

// Shows a notice as an alert that doesn't wait for its answer: Pelorin comes to the front, and
// the copy button, when the notice has one, puts its text on the clipboard.
class NoticeAlert {
public:
    static void show(const Notice& notice);
};
