#pragma once

#include <initializer_list>
#include <string_view>

// Writes every byte of the parts, in order, to a descriptor with as few calls as the kernel allows:
// a partial write continues with the rest, an interrupted one is repeated. False when a write
// fails or writes nothing; the rest is then abandoned. Nothing to write is a success. At most
// four non-empty parts.
bool writeAll(std::initializer_list<std::string_view> parts, int fd);

// The same on a connected socket, where a peer that has gone gives an error rather than SIGPIPE.
bool sendAll(std::initializer_list<std::string_view> parts, int fd);
