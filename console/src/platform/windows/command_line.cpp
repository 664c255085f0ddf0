// Windows command-line quoting: 2n backslashes before a quote read as n, and
// 2n+1 as n and a literal quote; backslashes elsewhere are literal.
#include "command_line.hpp"

namespace vostrelane::windows {

std::wstring quoted_argument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote every backslash doubles.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    // The program's own name follows simpler rules (no escapes): it is only
    // ever quoted whole, and a path holds no quote.
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    for (const auto& argument : arguments) line += L" " + quoted_argument(argument);
    return line;
}

}  // namespace vostrelane::windows
