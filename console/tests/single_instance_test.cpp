// Single instance: the first copy holds the lock; a later one hands over and ends.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "single_instance.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

SingleInstance::Message saying(std::string text) {
    return [text] { return text; };
}

SingleInstance::Message never_built() {
    return [] {
        ADD_FAILURE() << "the first copy built a hand-over message";
        return std::string();
    };
}

// A copy of this user that connects to the first and then sends `sent`, one
// byte every `pause`, keeping the connection open until it is destroyed.
class StalledCopy {
public:
    StalledCopy(const fs::path& folder, std::string sent, std::chrono::milliseconds pause)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = (folder / "instance.sock").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        thread_ = std::thread([this, sent, pause] {
            for (std::size_t i = 0; !done_ && connected_; i = (i + 1) % std::max<std::size_t>(sent.size(), 1)) {
                if (!sent.empty() && ::send(socket_, &sent[i], 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(pause);
            }
        });
    }
    ~StalledCopy() {
        done_ = true;
        thread_.join();
        ::close(socket_);
    }
    bool connected() const { return connected_; }

private:
    int socket_;
    bool connected_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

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
    // What arrived once `count` messages have, or within a few seconds.
    std::vector<std::string> messages_once_arrived(std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
        return messages_;
    }

    fs::path root_;
    fs::path folder_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
};

TEST_F(SingleInstanceTest, LaterCopyHandsOverToTheFirst) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "net.vostrelane.test", never_built());
    ASSERT_NE(first, nullptr);
    listen(*first);

    const auto message = hand_over_message({"vostrelane_console"}, "/home/someone");
    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder_, "net.vostrelane.test", saying(message)), nullptr);
    EXPECT_EQ(messages_once_arrived(), std::vector<std::string>{message});
}

// Paths and arguments may hold any bytes: the message replaces what is not UTF-8.
TEST(HandOverMessage, BytesThatAreNotUtf8AreReplacedNotThrownOn) {
    std::string message;
    ASSERT_NO_THROW(message = hand_over_message({"vostrelane_console", "--x=\xff"}, "/home/ana/Jos\xe9"));
    const auto parsed = nlohmann::json::parse(message);
    EXPECT_EQ(parsed["cwd"], "/home/ana/Jos\uFFFD");
    EXPECT_EQ(parsed["args"], (nlohmann::json{"vostrelane_console", "--x=\uFFFD"}));
}

struct Stall {
    const char* name;
    std::string sent;
    std::chrono::milliseconds pause;
};

void PrintTo(const Stall& value, std::ostream* out) { *out << value.name; }

class StalledCopies : public SingleInstanceTest, public ::testing::WithParamInterface<Stall> {};

// A copy that never finishes its message is cut off after the deadline, and
// the copy after it is still heard.
TEST_P(StalledCopies, CannotHoldBackTheNextCopy) {
    const auto folder = root_ / "shallow";  // the stalled copy names the socket by its path
    auto first = SingleInstance::claim_or_hand_over(folder, "net.vostrelane.test", never_built());
    ASSERT_NE(first, nullptr);
    listen(*first);
    StalledCopy stalled(folder, GetParam().sent, GetParam().pause);
    ASSERT_TRUE(stalled.connected());
    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder, "net.vostrelane.test", saying("next")), nullptr);
    const auto heard = messages_once_arrived(2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back(), "next");
}

INSTANTIATE_TEST_SUITE_P(Copies, StalledCopies,
                         ::testing::Values(Stall{"silent", "", 50ms}, Stall{"dripping", "{\"args\":[]", 20ms}),
                         [](const auto& info) { return std::string(info.param.name); });

// A process of another user that reaches the socket is not heard.
TEST_F(SingleInstanceTest, CopiesOfOtherUsersAreNotHeard) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const auto folder = root_ / "shallow";
    auto first = SingleInstance::claim_or_hand_over(folder, "net.vostrelane.test", never_built());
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

    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder, "net.vostrelane.test", saying("friend")), nullptr);
    EXPECT_EQ(messages_once_arrived(), std::vector<std::string>{"friend"});
}

TEST_F(SingleInstanceTest, NextCopyIsFirstOnceTheFirstHasEnded) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "net.vostrelane.test", never_built());
    ASSERT_NE(first, nullptr);
    first.reset();  // the lock goes with it; its socket file stays behind
    EXPECT_NE(SingleInstance::claim_or_hand_over(folder_, "net.vostrelane.test", never_built()), nullptr);
}

}  // namespace
}  // namespace vostrelane
