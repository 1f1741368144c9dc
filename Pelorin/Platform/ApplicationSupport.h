#pragma once

#include <QString>

// Pelorin's own data folder ($XDG_DATA_HOME/Pelorin), private to the user.
class ApplicationSupport {
public:
    // The folder, created on demand with mode 0700 (an existing folder is tightened to 0700).
    // Empty when it can't be made.
    static QString directory();
    // A file in that folder; empty when the folder can't be made.
    static QString filePath(const QString& name);
};
