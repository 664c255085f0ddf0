// The wording of an exit status in the stopped-while-starting message.
#include <gtest/gtest.h>

#include <csignal>
#include "exit_status.hpp"
#ifndef _WIN32
#include "wait_status.hpp"
#endif

namespace vostrelane {
namespace {

// Codes up to 0x7fffffff are written in decimal and larger ones in lowercase hex, e.g. 0x80000000
// rather than 2147483648. A signal is written as "signal" and its number.
TEST(ExitStatusText, WordsCodesAndSignals) {
    const std::pair<ExitStatus, const char*> cases[] = {
        {ExitStatus::exited(0), "exit code: 0"},
        {ExitStatus::exited(1), "exit code: 1"},
        {ExitStatus::exited(255), "exit code: 255"},
        {ExitStatus::exited(0x7fffffffu), "exit code: 2147483647"},
        {ExitStatus::exited(0x80000000u), "exit code: 0x80000000"},
        {ExitStatus::exited(0xC0000005u), "exit code: 0xc0000005"},
        {ExitStatus::killed_by(9), "signal 9"},
        {ExitStatus::killed_by(11), "signal 11"},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(exit_status_text(status), text);
}

#ifndef _WIN32
// A wait status word keeps the exit code in its second byte, so 1 << 8 (256) reads as exit code 1.
// A low byte of 15 means killed by signal 15.
TEST(ExitStatusText, ReadsWaitStatusWords) {
    EXPECT_EQ(exit_status_text(exit_status_from_wait(1 << 8)), "exit code: 1");
    EXPECT_EQ(exit_status_text(exit_status_from_wait(SIGTERM)), "signal 15");
}
#endif

}  // namespace
}  // namespace vostrelane
