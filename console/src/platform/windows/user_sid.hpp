// The user a process runs as, by its token's user SID.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace vostrelane::windows {

using Sid = std::vector<unsigned char>;

// The token user's SID of `process` (a handle with query rights); nothing
// when it cannot be read.
std::optional<Sid> user_of(HANDLE process);

// This process's user; throws std::system_error.
const Sid& this_user();

// Whether the process with id `process` runs as this user.
bool runs_as_this_user(DWORD process);

}  // namespace vostrelane::windows
