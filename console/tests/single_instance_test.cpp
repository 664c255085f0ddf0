// Single instance: the first copy holds the lock; a later one hands over and ends.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "single_instance.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "console-instance-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        // Deeper than a socket path may be: the socket must still be made there.
        folder_ = root_ / std::string(60, 'a') / std::string(60, 'b') / "net.vostrelane.console";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Collects what later copies hand over to `first`.
    void listen(SingleInstance& first) {
        first.listen([this](const std::string& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
            arrived_.notify_all();
        });
    }
    std::vector<std::string> messages_once_one_arrived() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !messages_.empty(); });
        return messages_;
    }

    fs::path root_;
    fs::path folder_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
};

TEST_F(SingleInstanceTest, LaterCopyHandsOverToTheFirst) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "first");
    ASSERT_NE(first, nullptr);
    listen(*first);

    const auto message = hand_over_message({"vostrelane_console"}, "/home/someone");
    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder_, message), nullptr);
    EXPECT_EQ(messages_once_one_arrived(), std::vector<std::string>{message});
}

// A process of another user that reaches the socket is not heard.
TEST_F(SingleInstanceTest, CopiesOfOtherUsersAreNotHeard) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const auto folder = root_ / "shallow";
    auto first = SingleInstance::claim_or_hand_over(folder, "first");
    ASSERT_NE(first, nullptr);
    listen(*first);
    // Open the way so that only the peer check can stop the other user.
    fs::permissions(root_, fs::perms::all);
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "instance.sock", fs::perms::all);

    const pid_t other = ::fork();
    if (other == 0) {
        if (::setuid(65534) != 0) ::_exit(2);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (folder / "instance.sock").c_str());
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        ::_exit(::send(socket, "intruder", 8, 0) == 8 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the socket at all";

    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder, "friend"), nullptr);
    EXPECT_EQ(messages_once_one_arrived(), std::vector<std::string>{"friend"});
}

TEST_F(SingleInstanceTest, NextCopyIsFirstOnceTheFirstHasEnded) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "first");
    ASSERT_NE(first, nullptr);
    first.reset();  // the lock goes with it; its socket file stays behind
    EXPECT_NE(SingleInstance::claim_or_hand_over(folder_, "again"), nullptr);
}

}  // namespace
}  // namespace vostrelane
