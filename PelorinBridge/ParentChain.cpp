#include "PelorinBridge/ParentChain.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::size_t maxIds = 6;

} // namespace

std::vector<int> parentChain()
{
    return parentChain(int(::getppid()), parentProcessOf);
}

std::vector<int> parentChain(int parent, const std::function<int(int pid)>& parentOf)
{
    std::vector<int> ids;
    if (parent < 2)
        return ids;
    int current = parent;
    while (ids.size() < maxIds) {
        ids.push_back(current);
        current = parentOf(current);
        if (current <= 1)
            break;
    }
    return ids;
}

int parentProcessOf(int pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // "pid (name) state ppid …": the name may hold spaces and parentheses, so the fields after it
    // are found from its last closing parenthesis. The name is at most 16 bytes, so the start of
    // the record fits this buffer.
    char record[256];
    ssize_t length;
    do {
        length = ::read(fd, record, sizeof record - 1);
    } while (length < 0 && errno == EINTR);
    ::close(fd);
    if (length <= 0)
        return -1;
    const std::string_view text(record, std::size_t(length));
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string_view::npos || nameEnd + 4 >= text.size())
        return -1;
    // ") S 1234 …"
    record[length] = '\0';
    char* end = nullptr;
    const long parent = std::strtol(record + nameEnd + 4, &end, 10);
    if (end == record + nameEnd + 4 || parent < 0 || parent > 0x7fffffff)
        return -1;
    return int(parent);
}
