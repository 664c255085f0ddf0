// One running copy per user. A later copy hands its command line and working
// folder over to the first and ends. On POSIX: a lock file and a Unix socket
// in the per-user data folder; on Windows: a named mutex and a named pipe,
// both named after the application identifier.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vostrelane {

class SingleInstance {
public:
    using HandOver = std::function<void(const std::string& message)>;

    using Message = std::function<std::string()>;

    // The first copy gets an instance that holds the lock and listens; a later
    // copy sends `message()` to the first and gets nothing (the first copy
    // never builds the message). `folder` is the per-user data folder and
    // `identifier` the application identifier. Throws std::system_error when
    // the folder or the lock cannot be made.
    static std::unique_ptr<SingleInstance> claim_or_hand_over(const std::filesystem::path& folder,
                                                              std::string_view identifier, const Message& message);

    // Calls `on_hand_over` on a thread of its own for each later copy of this
    // same user that reports in. Each copy is read for at most `deadline` and
    // up to 64 KiB, so one that stalls cannot hold back the next.
    void listen(HandOver on_hand_over, std::chrono::milliseconds deadline = std::chrono::seconds(1));

    ~SingleInstance();

    struct Claim;  // the OS layer's own

private:
    explicit SingleInstance(std::unique_ptr<Claim> claim);
    std::unique_ptr<Claim> claim_;
};

inline constexpr std::size_t kLongestHandOver = 64 * 1024;

// The message a later copy sends: its arguments and working folder as JSON.
// Bytes that are not UTF-8 (paths may hold any) are sent replaced, never thrown on.
std::string hand_over_message(const std::vector<std::string>& arguments, const std::filesystem::path& working_folder);

}  // namespace vostrelane
