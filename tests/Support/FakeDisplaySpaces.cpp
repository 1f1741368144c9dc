/*
 * Only passes the parent on; tests set the state through the public members.
 */
#include "FakeDisplaySpaces.h"

FakeDisplaySpaces::FakeDisplaySpaces(QObject* parent) : DisplaySpaces(parent) {}
