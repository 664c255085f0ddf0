// The health judgement on answers as they arrive, and the probe over real sockets.
#include <gtest/gtest.h>

#include <future>

#include "health.hpp"
#include "test_servers.hpp"

namespace vostrelane {
namespace {

using testing::CannedServer;
using testing::kHealthyAnswer;
using testing::PeerStyle;

struct Judgement {
    const char* name;
    std::string answer;
    bool healthy;
};

// Prints only the case's name, so failure output names the case instead of dumping the whole
// answer.
void PrintTo(const Judgement& value, std::ostream* out) { *out << value.name; }

class HealthJudgement : public ::testing::TestWithParam<Judgement> {};

TEST_P(HealthJudgement, JudgesTheWholeAnswer) {
    EXPECT_EQ(is_healthy_answer(GetParam().answer), GetParam().healthy);
}

// A healthy answer needs an HTTP/1.1 200 status line and "status":"ok" with no space after the
// colon anywhere in the answer, even in a header. HTTP/1.0, 503, an unquoted ok, invalid or
// truncated UTF-8 and an empty answer all fail.
INSTANTIATE_TEST_SUITE_P(
    Answers, HealthJudgement,
    ::testing::Values(
        Judgement{"ready", kHealthyAnswer, true},
        Judgement{"status_in_a_header", "HTTP/1.1 200 OK\r\nx-probe: \"status\":\"ok\"\r\n\r\n{}", true},
        Judgement{"blank_after_colon", "HTTP/1.1 200 OK\r\n\r\n{\"status\": \"ok\"}", false},
        Judgement{"http_1_0", "HTTP/1.0 200 OK\r\n\r\n{\"status\":\"ok\"}", false},
        Judgement{"still_migrating", "HTTP/1.1 503 Service Unavailable\r\n\r\n{\"status\":\"starting\",\"database\":\"migrating\"}", false},
        Judgement{"not_utf8", "HTTP/1.1 200 OK\r\n\r\n{\"status\":\"ok\",\"x\":\"\xff\"}", false},
        Judgement{"truncated_utf8", "HTTP/1.1 200 OK\r\n\r\n{\"status\":\"ok\"}\xe2\x82", false},
        Judgement{"ok_without_quotes", "HTTP/1.1 200 OK\r\n\r\n{\"status\":ok}", false},
        Judgement{"nothing", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HealthRequest, NamesThePortInTheHostHeader) {
    EXPECT_EQ(health_request(8123), "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:8123\r\nConnection: close\r\n\r\n");
}

// Two short limits keep the probing tests quick.
constexpr ProbeLimits kQuick{std::chrono::milliseconds(200), std::chrono::milliseconds(400)};

TEST(HealthProbe, HealthyPlatformAnswersReady) {
    CannedServer server(kHealthyAnswer);
    EXPECT_TRUE(probe_health(server.port(), kQuick));
}

// The peer sends a healthy answer but never closes; the probe judges what it has once the limit
// ends the read.
TEST(HealthProbe, WhatArrivedBeforeTheTimeOutIsStillJudged) {
    CannedServer server(kHealthyAnswer, PeerStyle::answer_and_hang);
    EXPECT_TRUE(probe_health(server.port(), kQuick));
}

// free_port names a port with nothing listening, so the connection itself fails.
TEST(HealthProbe, NothingListeningIsNotHealthy) {
    EXPECT_FALSE(probe_health(testing::free_port(), kQuick));
}

// Without a deadline for the whole probe this test would never end.
TEST(HealthProbe, DrippingPeerCannotHoldTheProbe) {
    CannedServer server("HTTP/1.1 200 OK\r\n\r\n", PeerStyle::drip);
    EXPECT_FALSE(probe_health(server.port(), kQuick));
}

// A listener on the port may be anyone's: its answer is capped in size and
// time, and one that runs past the cap is not healthy.
TEST(HealthProbe, AnswerPastTheSizeCapIsNotHealthy) {
    // padded is the healthy answer plus kLongestHealthAnswer spaces, past the cap. just_under
    // totals exactly kLongestHealthAnswer bytes and passes, so an answer of exactly the cap's size
    // is accepted and trailing spaces do not spoil the judgement.
    const std::string padded = kHealthyAnswer + std::string(kLongestHealthAnswer, ' ');
    CannedServer server(padded);
    EXPECT_FALSE(probe_health(server.port(), kQuick));
    CannedServer just_under(kHealthyAnswer + std::string(kLongestHealthAnswer - kHealthyAnswer.size(), ' '));
    EXPECT_TRUE(probe_health(just_under.port(), kQuick));
}

TEST(HealthProbe, EndlessAnswerEndsTheProbeAndIsNotHealthy) {
    std::future<bool> probed;
    // probed is declared first, so it is destroyed last. If the assertion returns early, the
    // server goes first and stops flooding, which lets the probe end and the future's waiting
    // destructor return.
    CannedServer server(kHealthyAnswer, PeerStyle::flood);  // stops flooding when it goes, first
    probed = std::async(std::launch::async, [&] { return probe_health(server.port(), kQuick); });
    // Three seconds is far beyond the probe's limits, so a probe still running then has ignored
    // them.
    ASSERT_EQ(probed.wait_for(std::chrono::seconds(3)), std::future_status::ready) << "the probe kept reading";
    EXPECT_FALSE(probed.get());
}

}  // namespace
}  // namespace vostrelane
