#pragma once

#include "Pelorin/Core/ModesNotice.h"

// Shows the launch notice about unreadable modes as an alert that doesn't wait: Pelorin goes on
// working with the built-in modes meanwhile.
class ModesNoticeAlert {
public:
    static void show(const ModesNotice::Text& notice);
};
