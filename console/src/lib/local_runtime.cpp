// local_start and local_stop: lock discipline, adoption on the preferred port,
// the platform's command line, the readiness wait and the stop-file protocol.
#include "local_runtime.hpp"

#include <fstream>
#include <system_error>
#include <thread>

#include "listener_owner.hpp"
#include "paths.hpp"
#include "port_choice.hpp"
#include "process.hpp"
#include "utf8.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace vostrelane {

namespace {

// Makes the data folder if needed and answers the stop file's path inside it. create_directories
// throws on failure, and both commands catch that as std::exception.
fs::path prepared_stop_file(const RuntimeSetup& setup) {
    const auto folder = setup.data_folder();
    fs::create_directories(folder);
    return folder / kStopFileName;
}

void write_stop_file(const fs::path& stop_file) {
    std::ofstream out(stop_file, std::ios::binary | std::ios::trunc);
    out << kStopFileContent;  // a failure is ignored: the limit still applies
}

// The error_code overload never throws, and a missing file is not an error here.
void remove_quietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// The platform runs as `-m app.cli local` from runtime/app. It is told its port, the console's pid
// and the stop file's path, with two Python settings in its environment.
LaunchRequest platform_launch(const fs::path& interpreter, const fs::path& executable_folder, std::uint16_t port,
                              ProcessId console_pid, const fs::path& stop_file) {
    return LaunchRequest{
        interpreter,
        {"-m", "app.cli", "local", "--port", std::to_string(port), "--parent", std::to_string(console_pid),
         "--stop-file", utf8_path(stop_file)},
        platform_working_folder(executable_folder),
        {{"PYTHONUTF8", "1"}, {"PYTHONDONTWRITEBYTECODE", "1"}},
    };
}

// Empty when the platform became healthy, else the message for the page. A
// healthy answer counts only from the platform's own listener: another program
// may have taken the port before the platform could, and the platform ended.
std::optional<std::string> wait_until_ready(ChildProcess& child, std::uint16_t port, const RuntimeSetup& setup) {
    const auto began = Clock::now();
    for (;;) {
        // The limit is checked only at the top of each round, so the wait can overrun it by up to
        // one round: with the defaults, up to 3000 ms of probe plus the 400 ms sleep.
        if (Clock::now() - began >= setup.limits.readiness) return too_long_message(setup.log_folder);
        const bool healthy = probe_health(port, setup.limits.probe) && setup.listener_is_ours(port, &child);
        try {
            // The exit check comes after the probe and wins over it: a child that ended in the
            // same round is reported as stopped even if something answered healthy.
            if (auto ended = child.try_wait()) return stopped_while_starting_message(*ended, setup.log_folder);
        } catch (const std::system_error&) {
            // the question failed: carry on waiting
        }
        if (healthy) return std::nullopt;
        std::this_thread::sleep_for(setup.limits.readiness_round);
    }
}

// Asks the child to stop through the file, then polls every 250 ms and terminates it after 45 s
// (the defaults). Either way the child is reaped. A failed try_wait only counts as still running,
// so the limit always ends the loop.
void stop_started(ChildProcess& child, const fs::path& stop_file, const RuntimeLimits& limits) {
    write_stop_file(stop_file);
    const auto began = Clock::now();
    for (;;) {
        bool ended = false;
        try {
            ended = child.try_wait().has_value();
        } catch (const std::system_error&) {
        }
        if (ended) {
            child.wait();  // reap it
            break;
        }
        if (Clock::now() - began >= limits.stop) {
            child.terminate();
            child.wait();
            break;
        }
        std::this_thread::sleep_for(limits.stop_poll_started);
    }
    remove_quietly(stop_file);
}

// True when the adopted platform stopped answering within the limit.
bool stop_adopted(std::uint16_t port, const fs::path& stop_file, const RuntimeLimits& limits) {
    write_stop_file(stop_file);
    const auto began = Clock::now();
    bool stopped = false;
    for (;;) {
        if (Clock::now() - began >= limits.stop) break;
        if (!probe_health(port, limits.probe)) {
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(limits.stop_poll_adopted);
    }
    remove_quietly(stop_file);
    return stopped;
}

}  // namespace

// The folder lookups stay lambdas and run only when a command needs them, so their exceptions
// reach the command's own catch. The log folder and the pid are taken once, here.
RuntimeSetup RuntimeSetup::for_this_console() {
    RuntimeSetup setup;
    setup.executable_folder = [] { return vostrelane::executable_folder(); };
    setup.data_folder = [] { return user_data_folder(); };
    setup.listener_is_ours = [](std::uint16_t port, const ChildProcess* holder) {
        return loopback_listener_is_ours(port, holder);
    };
    setup.log_folder = platform_log_folder();
    setup.console_pid = current_process_id();
    return setup;
}

std::string address_for(std::uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string too_long_message(const std::string& log_folder) {
    return "Vostrelane is taking too long to start on this computer. Its log is in " + log_folder + ".";
}

std::string stopped_while_starting_message(ExitStatus status, const std::string& log_folder) {
    return "Vostrelane stopped while starting (" + exit_status_text(status) + "). Its log is in " + log_folder + ".";
}

asio::awaitable<CommandOutcome> local_start(SharedRuntime& shared, const RuntimeSetup& setup, TaskRuntime& runtime) {
    // Held for the whole command, readiness wait included.
    auto guard = co_await shared.lock.lock();
    auto& state = shared.state;
    // Already started or adopted: the same address is answered again, and no second process
    // starts.
    if (state.address) co_return CommandOutcome::ok(*state.address);

    fs::path folder;
    try {
        folder = setup.executable_folder();
    } catch (const std::exception& error) {
        co_return CommandOutcome::fail(error.what());
    }
    const auto interpreter = find_interpreter(folder);
    if (!interpreter) co_return CommandOutcome::fail(kNoRuntime);

    const auto preferred = setup.preferred_port;
    // Only a listener of this same user is adopted: anything else would be
    // handed the person's token. Otherwise the port counts as taken.
    const bool adoptable = co_await runtime.run_blocking(
        [&] { return probe_health(preferred, setup.limits.probe) && setup.listener_is_ours(preferred, nullptr); });
    // An adopted platform gets an address and a port but no child, and local_stop reads that as a
    // platform to stop through the stop file and the probe.
    if (adoptable) {
        state.address = address_for(preferred);
        state.port = preferred;
        co_return CommandOutcome::ok(*state.address);
    }

    // choose_port can still answer a port it could not bind. The readiness wait then decides,
    // since it requires the child's own listener.
    const auto port = co_await runtime.run_blocking([preferred] { return choose_port(preferred); });

    fs::path stop_file;
    try {
        stop_file = prepared_stop_file(setup);
    } catch (const std::exception& error) {
        co_return CommandOutcome::fail(error.what());
    }
    // Clears a stop file left from an earlier stop before its path is handed to the new platform.
    remove_quietly(stop_file);

    std::optional<ChildProcess> child;
    try {
        // Only a std::system_error from the launch becomes a failure outcome; any other exception
        // leaves the coroutine.
        child.emplace(ChildProcess::launch(platform_launch(*interpreter, folder, port, setup.console_pid, stop_file)));
    } catch (const std::system_error& error) {
        co_return CommandOutcome::fail("Vostrelane could not start: " + error.code().message());
    }

    // The lock is still held here, so other commands queue for as long as this wait takes, up to
    // the readiness limit and one round more.
    auto failure = co_await runtime.run_blocking([&] { return wait_until_ready(*child, port, setup); });
    // The child is terminated and reaped before the failure is reported. The state stays empty, so
    // the next start begins afresh.
    if (failure) {
        co_await runtime.run_blocking([&] {
            child->terminate();
            child->wait();
            return true;
        });
        co_return CommandOutcome::fail(*failure);
    }
    state.child = std::move(child);
    state.address = address_for(port);
    state.port = port;
    co_return CommandOutcome::ok(*state.address);
}

asio::awaitable<CommandOutcome> local_stop(SharedRuntime& shared, const RuntimeSetup& setup, TaskRuntime& runtime) {
    Runtime taken;
    {
        auto guard = co_await shared.lock.lock();
        // The state is swapped out under the lock, so a second stop finds nothing to stop and
        // answers ok.
        taken = std::exchange(shared.state, Runtime{});
    }  // released at once: the stop's wait blocks nobody

    fs::path stop_file;
    try {
        stop_file = prepared_stop_file(setup);
    } catch (const std::exception& error) {
        co_return CommandOutcome::fail(error.what());  // a taken handle is released, the process runs on
    }

    // A started child always ends in ok, because stop_started terminates it when the stop file is
    // not heeded in time.
    if (taken.child) {
        co_await runtime.run_blocking([&] {
            stop_started(*taken.child, stop_file, setup.limits);
            return true;
        });
        co_return CommandOutcome::ok();
    }
    // Only an adopted platform can make the stop fail: when it still answers health probes after
    // the limit.
    if (taken.port) {
        const auto port = *taken.port;
        const bool stopped = co_await runtime.run_blocking([&] { return stop_adopted(port, stop_file, setup.limits); });
        if (!stopped) co_return CommandOutcome::fail(kStillRunningOutside);
    }
    co_return CommandOutcome::ok();
}

}  // namespace vostrelane
