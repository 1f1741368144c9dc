#include "Pelorin/Core/Widgets/WordCount.h"

WordCount::WordCount(QObject* parent) : SwitchedFeed(parent) {}

WordCount::~WordCount() = default;

