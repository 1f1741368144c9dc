/*
 * Keeps a single dark or light flag, light by default, and signals after storing it.
 */
#include "FakeSystemAppearance.h"

FakeSystemAppearance::FakeSystemAppearance(bool dark, QObject* parent) : SystemAppearance(parent), m_dark(dark) {}

void FakeSystemAppearance::setDark(bool dark)
{
    m_dark = dark;
    Q_EMIT changed();
}
