// Single instance: the first copy holds the lock; a later one hands over and ends.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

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
    fs::path root_;
    fs::path folder_;
};

TEST_F(SingleInstanceTest, LaterCopyHandsOverToTheFirst) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "first");
    ASSERT_NE(first, nullptr);
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> messages;
    first->listen([&](const std::string& message) {
        std::lock_guard lock(mutex);
        messages.push_back(message);
        arrived.notify_all();
    });

    const auto message = hand_over_message({"vostrelane_console"}, "/home/someone");
    EXPECT_EQ(SingleInstance::claim_or_hand_over(folder_, message), nullptr);
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return !messages.empty(); });
    EXPECT_EQ(messages, std::vector<std::string>{message});
}

TEST_F(SingleInstanceTest, NextCopyIsFirstOnceTheFirstHasEnded) {
    auto first = SingleInstance::claim_or_hand_over(folder_, "first");
    ASSERT_NE(first, nullptr);
    first.reset();  // the lock goes with it; its socket file stays behind
    EXPECT_NE(SingleInstance::claim_or_hand_over(folder_, "again"), nullptr);
}

}  // namespace
}  // namespace vostrelane
