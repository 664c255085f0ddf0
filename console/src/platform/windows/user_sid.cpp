// Token users, compared with EqualSid.
#include "user_sid.hpp"

#include "windows_text.hpp"

namespace vostrelane::windows {

// Reads the SID in two steps: the first GetTokenInformation call only reports the size it needs,
// and the second fills a buffer of that size. A size of 0 means even the size query failed.
std::optional<Sid> user_of(HANDLE process) {
    HANDLE raw_token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw_token)) return std::nullopt;
    OwnedHandle token(raw_token);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    // The buffer holds TOKEN_USER followed by the SID it points to, so the SID's bytes are copied
    // out before the buffer goes.
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    if (!::IsValidSid(user->User.Sid)) return std::nullopt;
    const auto* start = static_cast<const unsigned char*>(user->User.Sid);
    return Sid(start, start + ::GetLengthSid(user->User.Sid));
}

const Sid& this_user() {
    // Read once. If the lambda throws, the static stays uninitialised and the next call tries
    // again.
    static const Sid sid = [] {
        auto found = user_of(::GetCurrentProcess());
        if (!found) throw_last_error("this process's user cannot be read");
        return *found;
    }();
    return sid;
}

bool runs_as_this_user(DWORD process) {
    OwnedHandle other(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!other.valid()) return false;  // not ours to look at: not ours
    auto user = user_of(other.get());
    auto ours = this_user();
    // A process whose token cannot be read counts as another user.
    return user && ::EqualSid(user->data(), ours.data());
}

}  // namespace vostrelane::windows
