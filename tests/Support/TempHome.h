#pragma once

#include <QTemporaryDir>

// A home folder of a test's own: a temporary folder set as HOME while this object lives, with
// Qt's standard paths in test mode, so that no test reads or writes the user's files.
class TempHome {
public:
    TempHome();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
