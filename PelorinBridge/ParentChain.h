#pragma once

#include <functional>
#include <vector>

// The process ids that let Pelorin tell which browser started the host: the parent first, then
// its ancestors upward; at most six, never 0 or 1, possibly none.
std::vector<int> parentChain();

// The same walk from a given parent, asking `parentOf` for the parent of each id (0 or less when
// it can't be told).
std::vector<int> parentChain(int parent, const std::function<int(int pid)>& parentOf);

// A process's parent as /proc reports it; -1 when the process can't be read.
int parentProcessOf(int pid);
