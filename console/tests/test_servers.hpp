// Loopback servers for the console's tests: canned answers, a dripping peer,
// and one that goes away when a stop file appears.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vostrelane::testing {

enum class PeerStyle {
    answer_and_close,  // sends the answer, closes
    answer_and_hang,   // sends the answer, keeps the connection open
    drip,              // one byte of the answer at a time, forever
    flood,             // the answer, then blanks as fast as they go, until the server stops
};

class CannedServer {
public:
    // Port 0: the system assigns one.
    explicit CannedServer(std::string answer, PeerStyle style = PeerStyle::answer_and_close, std::uint16_t port = 0,
                          std::optional<std::filesystem::path> stop_file = std::nullopt);
    ~CannedServer();
    std::uint16_t port() const { return port_; }

private:
    void accept_next();
    void watch_stop_file();
    void serve(std::shared_ptr<asio::ip::tcp::socket> connection);

    std::string answer_;
    PeerStyle style_;
    std::optional<std::filesystem::path> stop_file_;
    asio::io_context context_;
    asio::ip::tcp::acceptor listener_{context_};
    asio::steady_timer stop_watch_{context_};
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// A port that was free a moment ago.
std::uint16_t free_port();

inline const std::string kHealthyAnswer =
    "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\n\r\n{\"status\":\"ok\",\"database\":\"ready\"}";

}  // namespace vostrelane::testing
