// A command line that CommandLineToArgvW (and the C runtime) splits back into
// exactly the arguments given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vostrelane::windows {

// One argument, quoted when it is empty or holds a blank, tab or quote:
// backslashes double only where they come before a quote.
std::wstring quoted_argument(std::wstring_view argument);

// The program first, then each argument, each quoted as needed.
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

}  // namespace vostrelane::windows
