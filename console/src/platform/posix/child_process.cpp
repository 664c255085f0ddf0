// The platform process on POSIX: posix_spawn with its own process group,
// default signals, /dev/null on 0-2, every other descriptor closed, and the
// working folder set in the child.
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "wait_status.hpp"

extern char** environ;

namespace vostrelane {

namespace {

// Copies every NAME=value entry of this process except those whose name exactly matches one in
// `extra`, then appends the `extra` pairs; for example extra {PATH, /opt} drops PATH=/usr/bin but
// keeps PATHX=1, because the character right after the name must be '='.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : extra) replaced = replaced || (text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=');
        if (!replaced) entries.emplace_back(text);
    }
    for (const auto& [name, value] : extra) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers aim into the buffers of `texts`, so `texts` must outlive the result and stay
// unchanged; the trailing null ends the argv/envp array as posix_spawn requires.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The posix_spawn family returns an error number instead of setting errno, so that number becomes
// the exception's code.
void check(int result) {
    if (result != 0) throw std::system_error(result, std::generic_category());
}

// Owns posix_spawn's two attribute objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        check(posix_spawn_file_actions_init(&actions));
        check(posix_spawnattr_init(&attributes));
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

}  // namespace

// `ended` caches the status once it is seen; `reaped` records that waitpid has collected the
// child, after which its pid may belong to another process.
struct ChildProcess::Handle {
    pid_t pid = -1;
    std::optional<ExitStatus> ended;
    bool reaped = false;
};

ChildProcess::ChildProcess(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;
ChildProcess::~ChildProcess() = default;

ProcessId ChildProcess::id() const { return static_cast<ProcessId>(handle_->pid); }

// The listener check looks at this process's own descriptors.
bool ChildProcess::holds(ProcessId process) const { return process == id(); }

ChildProcess ChildProcess::launch(const LaunchRequest& request) {
    SpawnSetup setup;
    // Descriptors 0 to 2 become /dev/null (input read-only, outputs write-only) and every higher
    // one is closed, so the child inherits none of this process's files or sockets.
    for (int fd = 0; fd <= 2; ++fd) {
        check(posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0));
    }
    check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3));
    check(posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_folder.c_str()));

    sigset_t no_signals;
    sigset_t all_signals;
    sigemptyset(&no_signals);
    sigfillset(&all_signals);
    // An empty mask and default actions for all signals keep the child from inheriting what this
    // process blocks or ignores; group 0 makes the child lead a new group whose id is its own pid,
    // which terminate relies on.
    check(posix_spawnattr_setsigmask(&setup.attributes, &no_signals));
    check(posix_spawnattr_setsigdefault(&setup.attributes, &all_signals));
    check(posix_spawnattr_setpgroup(&setup.attributes, 0));
    check(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

    std::vector<std::string> argv_texts{request.program.string()};
    argv_texts.insert(argv_texts.end(), request.arguments.begin(), request.arguments.end());
    auto environment_texts = environment_with(request.extra_environment);
    auto argv = pointers_to(argv_texts);
    auto envp = pointers_to(environment_texts);

    auto handle = std::make_unique<Handle>();
    check(posix_spawn(&handle->pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                      envp.data()));
    return ChildProcess(std::move(handle));
}

// WNOWAIT reads the status without collecting the child, so it stays a zombie and its pid, and
// with it the group id, stays reserved until wait reaps it; an exit code of 3 becomes exited(3), a
// death by signal 9 becomes killed_by(9).
std::optional<ExitStatus> ChildProcess::try_wait() {
    auto& [pid_, ended_, reaped_] = *handle_;
    if (ended_) return ended_;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
    if (info.si_pid == 0) return std::nullopt;
    ended_ = info.si_code == CLD_EXITED ? ExitStatus::exited(static_cast<std::uint32_t>(info.si_status))
                                        : ExitStatus::killed_by(info.si_status);
    return ended_;
}

void ChildProcess::terminate() {
    // The group id is the platform's pid, held while the platform is unreaped;
    // whatever it started is in the same group.
    if (!handle_->reaped) ::kill(-handle_->pid, SIGKILL);
}

// Blocks until waitpid collects the child, retrying after EINTR; any other failure also ends the
// loop, keeping a status already seen by try_wait or else recording exited(0).
ExitStatus ChildProcess::wait() {
    auto& [pid_, ended_, reaped_] = *handle_;
    while (!reaped_) {
        int status = 0;
        const pid_t result = ::waitpid(pid_, &status, 0);
        if (result == pid_) {
            reaped_ = true;
            if (!ended_) ended_ = exit_status_from_wait(status);
        } else if (result < 0 && errno != EINTR) {
            reaped_ = true;  // reaped elsewhere: nothing left to wait for
            if (!ended_) ended_ = ExitStatus::exited(0);
        }
    }
    return *ended_;
}

}  // namespace vostrelane
