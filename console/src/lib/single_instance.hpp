// One running copy per user: a lock file and a Unix socket in the per-user data
// folder. A later copy hands its command line and working folder over and ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loopback_socket.hpp"

namespace vostrelane {

class SingleInstance {
public:
    using HandOver = std::function<void(const std::string& message)>;

    // The first copy gets an instance that holds the lock and listens; a later
    // copy sends `message` to the first and gets nothing. Throws
    // std::system_error when the folder or the lock cannot be made.
    static std::unique_ptr<SingleInstance> claim_or_hand_over(const std::filesystem::path& folder,
                                                              const std::string& message);

    // Calls `on_hand_over` on a thread of its own for each later copy of this
    // same user that reports in.
    void listen(HandOver on_hand_over);

    ~SingleInstance();

private:
    SingleInstance(Fd lock, Fd listener) : lock_(std::move(lock)), listener_(std::move(listener)) {}

    Fd lock_;
    Fd listener_;
    std::atomic<bool> closing_{false};
    std::thread thread_;
};

// The message a later copy sends: its arguments and working folder as JSON.
std::string hand_over_message(const std::vector<std::string>& arguments, const std::filesystem::path& working_folder);

}  // namespace vostrelane
