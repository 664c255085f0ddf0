// Health probe: a connect, one request, read until the peer closes or the
// probe's deadline passes, then judge whatever arrived. Asio runs it on a
// private io_context of the calling (blocking-pool) thread.
#include "health.hpp"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "utf8.hpp"

namespace vostrelane {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Probe {
    asio::io_context context;
    tcp::socket socket{context};
    asio::steady_timer connect_timer{context};
    asio::steady_timer deadline{context};
    std::string request;
    std::string answer;
    std::array<char, 4096> buffer{};
    bool sent = false;
    bool too_long = false;

    void read_more() {
        socket.async_read_some(asio::buffer(buffer), [this](const asio::error_code& error, std::size_t got) {
            if (got > 0) {
                if (answer.size() + got > kLongestHealthAnswer) {
                    too_long = true;
                    return finish();
                }
                answer.append(buffer.data(), got);
            }
            if (error) return finish();  // closed by the peer, or a read error
            read_more();
        });
    }

    void finish() {
        asio::error_code ignored;
        socket.close(ignored);
        connect_timer.cancel();
        deadline.cancel();
    }
};

}  // namespace

std::string health_request(std::uint16_t port) {
    return "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
}

bool is_healthy_answer(std::string_view answer) {
    return is_valid_utf8(answer) && answer.starts_with("HTTP/1.1 200") &&
           answer.find("\"status\":\"ok\"") != std::string_view::npos;
}

bool probe_health(std::uint16_t port, ProbeLimits limits) {
    auto probe = std::make_unique<Probe>();
    probe->request = health_request(port);
    // The whole probe ends at the read limit, even against a peer that always
    // has more to send; the connect has its own, shorter limit.
    probe->deadline.expires_after(limits.read);
    probe->deadline.async_wait([&probe = *probe](const asio::error_code& error) {
        if (!error) probe.finish();
    });
    probe->connect_timer.expires_after(std::min(limits.connect, limits.read));
    probe->connect_timer.async_wait([&probe = *probe](const asio::error_code& error) {
        if (!error && !probe.sent) probe.finish();
    });
    const tcp::endpoint platform(asio::ip::address_v4::loopback(), port);
    probe->socket.async_connect(platform, [&probe = *probe](const asio::error_code& error) {
        if (error) return probe.finish();
        probe.sent = true;
        probe.connect_timer.cancel();
        asio::async_write(probe.socket, asio::buffer(probe.request), [&probe](const asio::error_code& failed, std::size_t) {
            if (failed) {
                probe.sent = false;  // a failed send: not healthy
                return probe.finish();
            }
            probe.read_more();
        });
    });
    probe->context.run();
    return probe->sent && !probe->too_long && is_healthy_answer(probe->answer);
}

}  // namespace vostrelane
