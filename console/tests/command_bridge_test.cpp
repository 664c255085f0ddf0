// The bridge's answers to the page, and its refusal of pages from elsewhere.
#include <gtest/gtest.h>

#include <future>

#include "command_bridge.hpp"

namespace vostrelane {
namespace {

// Keeps every notification and counts restarts, so tests can see side effects or their absence.
class RecordingFacilities final : public ShellFacilities {
public:
    void show_notification(const std::string& title, const std::string& body) override {
        shown.emplace_back(title, body);
    }
    void restart() override { ++restarts; }
    std::vector<std::pair<std::string, std::string>> shown;
    int restarts = 0;
};

class CommandBridgeTest : public ::testing::Test {
protected:
    // Turns the callback answer into a blocking call: the promise is fulfilled wherever invoke
    // answers, and get waits for it.
    CommandOutcome call(const std::string& page, const std::string& command,
                        const nlohmann::json& args = nlohmann::json::object()) {
        std::promise<CommandOutcome> answered;
        bridge_.invoke(page, command, args, [&](CommandOutcome outcome) { answered.set_value(std::move(outcome)); });
        return answered.get_future().get();
    }

    TaskRuntime tasks_{2, 2};
    SharedRuntime shared_;
    RecordingFacilities facilities_;
    CommandBridge bridge_{tasks_, shared_, RuntimeSetup{}, facilities_};
};

// An app origin address with a fragment, which must not affect acceptance.
constexpr const char* kPage = "vostrelane://app/index.html#/wall";

// The version and both notification answers come straight from the bridge, with no arguments
// given.
TEST_F(CommandBridgeTest, AnswersTheShellFacilities) {
    struct Case {
        const char* command;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"app.version", "0.1.2"},
        {"notification.permission", true},
        {"notification.request_permission", "granted"},
    };
    for (const auto& [command, value] : cases) {
        const auto outcome = call(kPage, command);
        EXPECT_TRUE(outcome.succeeded()) << command;
        EXPECT_EQ(outcome.value, value) << command;
    }
}

// An empty command name still gets the standard text with nothing after it. Each update command is
// refused with a message containing "not allowed".
TEST_F(CommandBridgeTest, RefusesUnknownAndUpdateCommandsWithTheirTexts) {
    EXPECT_EQ(call(kPage, "local_restart").error, std::optional<std::string>("unknown command local_restart"));
    EXPECT_EQ(call(kPage, "").error, std::optional<std::string>("unknown command "));
    for (const char* command : {"update.check", "update.download", "update.install", "update.download_and_install"}) {
        const auto outcome = call(kPage, command);
        ASSERT_FALSE(outcome.succeeded()) << command;
        EXPECT_NE(outcome.error->find("not allowed"), std::string::npos) << command;
    }
}

// A title that is not a string still succeeds and shows an empty title and body, so the recorded
// list holds a second pair of empty strings. process.restart reaches the facilities exactly once.
TEST_F(CommandBridgeTest, ShowsNotificationsAndRestarts) {
    EXPECT_TRUE(call(kPage, "notification.show", {{"title", "Vostrelane can be updated"}, {"body", "Version 0.2.0"}}).succeeded());
    EXPECT_TRUE(call(kPage, "notification.show", {{"title", 7}}).succeeded());
    EXPECT_EQ(facilities_.shown, (std::vector<std::pair<std::string, std::string>>{
                                     {"Vostrelane can be updated", "Version 0.2.0"}, {"", ""}}));
    call(kPage, "process.restart");
    EXPECT_EQ(facilities_.restarts, 1);
}

// Every listed page, including a lookalike host and the empty address, gets kNotFromAppOrigin for
// every command, and no notification or restart happens.
TEST_F(CommandBridgeTest, PagesFromElsewhereReachNothing) {
    for (const char* page : {"http://127.0.0.1:8000/", "https://evil.example/", "about:blank", "",
                             "vostrelane://app.evil.example/index.html"}) {
        for (const char* command : {"local_start", "local_stop", "notification.show", "process.restart", "app.version"}) {
            EXPECT_EQ(call(page, command).error, std::optional<std::string>(kNotFromAppOrigin)) << page << " " << command;
        }
    }
    EXPECT_TRUE(facilities_.shown.empty());
    EXPECT_EQ(facilities_.restarts, 0);
}

// Messages name folders from the environment, which may hold any bytes.
TEST(ReplyJson, TextsThatAreNotUtf8CrossAsValidUtf8) {
    struct Case {
        CommandOutcome outcome;
        nlohmann::json expected;
    };
    // Each byte that is not valid UTF-8 becomes U+FFFD: the lone \xe9 byte in the folder name, and
    // both bytes of \xff\xfe. An ok with no value answers null.
    const Case cases[] = {
        {CommandOutcome::ok("http://127.0.0.1:8000"), {{"value", "http://127.0.0.1:8000"}}},
        {CommandOutcome::ok(), {{"value", nullptr}}},
        {CommandOutcome::fail("Its log is in /home/ana/Jos\xe9/logs."), {{"error", "Its log is in /home/ana/Jos\uFFFD/logs."}}},
        {CommandOutcome::ok("\xff\xfe"), {{"value", "\uFFFD\uFFFD"}}},
    };
    for (const auto& [outcome, expected] : cases) {
        std::string text;
        // reply_json must not throw on such text, which nlohmann::json's dump does by default for
        // invalid UTF-8.
        ASSERT_NO_THROW(text = reply_json(outcome));
        EXPECT_EQ(nlohmann::json::parse(text), expected) << text;
    }
}

}  // namespace
}  // namespace vostrelane
