/*
 * Switches Qt's standard paths to test mode and points HOME at the temporary folder if that could
 * be created.
 */
#include "TempHome.h"

#include <QFile>
#include <QStandardPaths>

TempHome::TempHome()
{
    QStandardPaths::setTestModeEnabled(true);
    if (m_dir.isValid())
        qputenv("HOME", QFile::encodeName(m_dir.path()));
}
