// The page's side of the bridge over a stand-in web view host: what reaches
// the commands, what is refused, and that every answer and event runs on the
// host's UI thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "bridge_endpoint.hpp"
#include "settings.hpp"

namespace vostrelane {
namespace {

// Records what the bridge asks of the host. UI work is queued rather than run, so each test
// chooses when the UI thread runs.
class FakeHost final : public WebViewHost {
public:
    void install_bridge(Incoming incoming) override { incoming_ = std::move(incoming); }
    void set_navigation_policy(NavigationPolicy allow) override { allow_ = std::move(allow); }
    void load(const std::string& uri) override { loaded = uri; }
    // Locked and signalled because work may be posted from the runtime's threads while the test
    // thread waits.
    void post_to_ui_thread(std::function<void()> work) override {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(work));
        posted_.notify_all();
    }
    void run_script(const std::string& script) override { scripts.push_back(script); }
    std::string current_uri() const override { return showing; }

    // Runs the next piece of UI work, as the UI thread's loop would.
    bool run_next_on_ui_thread() {
        std::unique_lock guard(lock_);
        // Waits up to ten seconds for work; false means nothing was posted in that time.
        if (!posted_.wait_for(guard, std::chrono::seconds(10), [this] { return !queue_.empty(); })) return false;
        auto work = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked before running, so the work itself can post more without waiting on this lock.
        guard.unlock();
        work();
        return true;
    }

    // The page posts `text`; the reply, once the UI thread has run it.
    std::string post(const std::string& source, const std::string& text) {
        std::string reply;
        // The reply callback writes a local by reference, so the answer must arrive through the
        // one UI work item run next, before this returns.
        incoming_(source, text, [&reply](const std::string& answer) { reply = answer; });
        EXPECT_TRUE(run_next_on_ui_thread()) << "no answer was posted to the UI thread";
        return reply;
    }

    Incoming incoming_;
    NavigationPolicy allow_;
    std::string loaded;
    // The page the host claims to show. Event delivery checks it, as the last test shows.
    std::string showing = "vostrelane://app/index.html";
    std::vector<std::string> scripts;

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// Overrides only what ShellFacilities requires; the rest keep the base class's behaviour.
class SilentFacilities final : public ShellFacilities {
public:
    void show_notification(const std::string&, const std::string&) override {}
    void restart() override {}
};

class BridgeEndpointTest : public ::testing::Test {
protected:
    // connect_page installs the bridge, sets the navigation policy and loads the start page, which
    // the first test checks.
    void SetUp() override { connect_page(host_, bridge_); }

    FakeHost host_;
    TaskRuntime tasks_{2, 2};
    SharedRuntime shared_;
    SilentFacilities facilities_;
    // Declared after the runtimes and facilities it takes, so those are built before it and
    // outlive it.
    CommandBridge bridge_{tasks_, shared_, RuntimeSetup{}, facilities_};
};

// Navigation is allowed only to the app origin, fragment included; a lookalike host is refused.
TEST_F(BridgeEndpointTest, LoadsTheStartPageAndHoldsNavigationToTheAppOrigin) {
    EXPECT_EQ(host_.loaded, std::string(kStartUri));
    EXPECT_TRUE(host_.allow_("vostrelane://app/index.html#/wall"));
    EXPECT_FALSE(host_.allow_("https://example.com/"));
    EXPECT_FALSE(host_.allow_("vostrelane://app.example.com/index.html"));
}

// A missing args field is accepted. A command that is not a string, and text that is not JSON,
// both answer as an unknown command with an empty name.
TEST_F(BridgeEndpointTest, AnswersOnTheUiThread) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"command":"app.version","args":{}})", R"({"value":"0.1.2"})"},
        {R"({"command":"app.version"})", R"({"value":"0.1.2"})"},
        {R"({"command":"nothing.here","args":{}})", R"({"error":"unknown command nothing.here"})"},
        {R"({"command":7})", R"({"error":"unknown command "})"},
        {"not json", R"({"error":"unknown command "})"},
    };
    for (const auto& [text, reply] : cases) EXPECT_EQ(host_.post("vostrelane://app/index.html", text), reply) << text;
}

// The source address is checked before the command, so a foreign page gets kNotFromAppOrigin as
// its error.
TEST_F(BridgeEndpointTest, RefusesPagesFromElsewhere) {
    EXPECT_EQ(host_.post("https://example.com/", R"({"command":"local_start"})"),
              std::string(R"({"error":")") + kNotFromAppOrigin + "\"}");
}

// An event becomes a script calling the page's deliver function with the name and the JSON
// payload. Once the host shows another origin, the delivery is still posted but runs no script.
TEST_F(BridgeEndpointTest, EventsReachOnlyTheAppsOwnPage) {
    deliver_event(host_, "update.download", {{"event", "Finished"}});
    ASSERT_TRUE(host_.run_next_on_ui_thread());
    ASSERT_EQ(host_.scripts.size(), 1u);
    EXPECT_EQ(host_.scripts[0], R"(window.__VOSTRELANE_IPC__.deliver("update.download", {"event":"Finished"});)");
    host_.showing = "https://example.com/";
    deliver_event(host_, "update.download", {{"event", "Finished"}});
    ASSERT_TRUE(host_.run_next_on_ui_thread());
    EXPECT_EQ(host_.scripts.size(), 1u);
}

}  // namespace
}  // namespace vostrelane
