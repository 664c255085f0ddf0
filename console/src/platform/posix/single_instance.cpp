// Single instance on POSIX: flock on "instance.lock" decides who is first; the first
// copy listens on "instance.sock" and hears from later copies of the same user.
#include "single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "fd.hpp"

namespace fs = std::filesystem;

namespace vostrelane {

struct SingleInstance::Claim {
    Fd lock;
    Fd listener;
    std::atomic<bool> closing{false};
    std::thread thread;
};

namespace {

constexpr std::size_t kLongestMessage = kLongestHandOver;

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The socket is named through a descriptor of its folder, so a deep data
// folder does not run past the 108 bytes a socket path may have.
sockaddr_un socket_address(int folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto text = "/proc/self/fd/" + std::to_string(folder) + "/instance.sock";
    if (text.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        fail("the single-instance socket's path is too long");
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

void send_to_first_copy(int folder, const std::string& message) {
    const auto address = socket_address(folder);
    // The first copy may still be setting up its socket: try for a short while.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket.valid()) return;
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            std::string_view rest(message);
            while (!rest.empty()) {
                const auto sent = ::send(socket.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
                if (sent <= 0) return;
                rest.remove_prefix(static_cast<std::size_t>(sent));
            }
            return;
        }
        ::usleep(50'000);
    }
}

bool peer_is_this_user(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// Whatever a copy sends before it closes, up to the size cap and the deadline.
std::string read_message(int connection, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::string message;
    char buffer[4096];
    while (message.size() < kLongestMessage) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd entry{connection, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const auto got = ::recv(connection, buffer, std::min(sizeof buffer, kLongestMessage - message.size()), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        message.append(buffer, static_cast<std::size_t>(got));
    }
    return message;
}

}  // namespace

SingleInstance::SingleInstance(std::unique_ptr<Claim> claim) : claim_(std::move(claim)) {}

// The folder is already named after the application identifier.
std::unique_ptr<SingleInstance> SingleInstance::claim_or_hand_over(const fs::path& folder, std::string_view,
                                                                   const Message& message) {
    fs::create_directories(folder);
    const auto lock_path = folder / "instance.lock";
    const auto socket_path = folder / "instance.sock";
    Fd folder_fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd.valid()) fail("the per-user data folder cannot be opened");

    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.valid()) fail("the single-instance lock cannot be opened");
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) fail("the single-instance lock cannot be taken");
        send_to_first_copy(folder_fd.get(), message());
        return nullptr;
    }

    ::unlink(socket_path.c_str());  // left over from a copy that ended
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid()) fail("the single-instance socket cannot be made");
    const auto address = socket_address(folder_fd.get());
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 8) != 0) {
        fail("the single-instance socket cannot listen");
    }
    auto claim = std::make_unique<Claim>();
    claim->lock = std::move(lock);
    claim->listener = std::move(listener);
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(claim)));
}

void SingleInstance::listen(HandOver on_hand_over, std::chrono::milliseconds deadline) {
    auto& claim = *claim_;
    claim.thread = std::thread([&claim, on_hand_over = std::move(on_hand_over), deadline] {
        for (;;) {
            Fd connection(::accept4(claim.listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (claim.closing) return;
            if (!connection.valid()) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            // Only a copy run by this same user may hand over.
            if (!peer_is_this_user(connection.get())) continue;
            on_hand_over(read_message(connection.get(), deadline));
        }
    });
}

SingleInstance::~SingleInstance() {
    claim_->closing = true;
    if (claim_->listener.valid()) ::shutdown(claim_->listener.get(), SHUT_RDWR);  // wakes accept()
    if (claim_->thread.joinable()) claim_->thread.join();
}

}  // namespace vostrelane
