// Canned loopback servers: one Asio thread each, stopped with the server.
#include "test_servers.hpp"

#include <asio/read.hpp>
#include <asio/write.hpp>

#include <stdexcept>

namespace vostrelane::testing {

using asio::ip::tcp;

// The listener is opened, bound and made to listen before the thread starts, so a failure throws
// on the caller's thread and nothing runs in the background. The first accept and the stop-file
// watch are queued before context_.run() starts, because run() returns at once when it has no
// work.
CannedServer::CannedServer(std::string answer, PeerStyle style, std::uint16_t port,
                           std::optional<std::filesystem::path> stop_file)
    : answer_(std::move(answer)), style_(style), stop_file_(std::move(stop_file)) {
    asio::error_code failed;
    listener_.open(tcp::v4(), failed);
    // As a server would: on Windows this also lets a careless probe bind over it.
    if (!failed) listener_.set_option(asio::socket_base::reuse_address(true), failed);
    if (!failed) listener_.bind({asio::ip::address_v4::loopback(), port}, failed);
    if (!failed) listener_.listen(16, failed);
    if (failed) throw std::runtime_error("the test server cannot listen: " + failed.message());
    // With port 0 the system picks the port on bind, so the real one is read back from the bound
    // listener.
    port_ = listener_.local_endpoint().port();
    accept_next();
    if (stop_file_) watch_stop_file();
    thread_ = std::thread([this] { context_.run(); });
}

// Stopping the context abandons pending accepts, reads, writes and timers. Joining waits for run()
// to return before any member is destroyed under a running handler.
CannedServer::~CannedServer() {
    context_.stop();
    thread_.join();
}

void CannedServer::accept_next() {
    // Each accepted connection gets a fresh socket owned by a shared_ptr, so it outlives this
    // call. After one connection is served the next accept is queued, so connections are taken one
    // after another until an accept fails, for example when the listener is closed.
    auto connection = std::make_shared<tcp::socket>(context_);
    listener_.async_accept(*connection, [this, connection](const asio::error_code& error) {
        if (error) return;
        serve(connection);
        accept_next();
    });
}

// The platform "ends" once the stop file is there: nothing answers any more.
void CannedServer::watch_stop_file() {
    // Polls every 20 ms, re-arming itself until the stop file exists. Closing the listener makes
    // the pending accept fail and ends the accept chain; connections already open keep going in
    // their styles.
    stop_watch_.expires_after(std::chrono::milliseconds(20));
    stop_watch_.async_wait([this](const asio::error_code& error) {
        if (error) return;
        if (std::filesystem::exists(*stop_file_)) {
            asio::error_code ignored;
            listener_.close(ignored);
            return;
        }
        watch_stop_file();
    });
}

namespace {

// The life of one connection: one read, then an answer in the server's style. Every asynchronous
// step captures a shared_ptr to the exchange, so it lives exactly as long as some handler of it is
// pending. answer refers to the server's answer_, which stands as long as the server does.
struct Exchange : std::enable_shared_from_this<Exchange> {
    std::shared_ptr<tcp::socket> connection;
    const std::string& answer;
    PeerStyle style;
    asio::steady_timer timer;
    // A single read_some takes at most these 2048 bytes; the rest of the request is never read.
    std::string request = std::string(2048, '\0');
    // 64 KiB of spaces that flood writes again and again.
    std::string blanks = std::string(64 * 1024, ' ');
    // Index of the byte of answer that drip sends next.
    std::size_t next = 0;

    Exchange(std::shared_ptr<tcp::socket> socket, const std::string& text, PeerStyle how)
        : connection(std::move(socket)), answer(text), style(how), timer(connection->get_executor()) {}

    // Whatever of the request comes within a second, then the answer.
    void start() {
        auto self = shared_from_this();
        // The timer cancels the read after a second. The read handler ignores its error code, so a
        // client that sends nothing still gets the answer once that second has passed.
        timer.expires_after(std::chrono::seconds(1));
        timer.async_wait([self](const asio::error_code& error) {
            if (!error) self->connection->cancel();
        });
        connection->async_read_some(asio::buffer(request), [self](const asio::error_code&, std::size_t) {
            self->timer.cancel();
            self->respond();
        });
    }

    void respond() {
        auto self = shared_from_this();
        if (style == PeerStyle::drip) return drip();
        // Once the whole answer is written, flood and answer_and_hang carry on; answer_and_close
        // shuts both directions and closes. A failed write ends the exchange.
        asio::async_write(*connection, asio::buffer(answer), [self](const asio::error_code& error, std::size_t) {
            if (error) return;
            if (self->style == PeerStyle::flood) return self->flood();
            if (self->style == PeerStyle::answer_and_hang) return self->hang();
            asio::error_code ignored;
            self->connection->shutdown(tcp::socket::shutdown_both, ignored);
            self->connection->close(ignored);
        });
    }

    void drip() {
        auto self = shared_from_this();
        asio::async_write(*connection, asio::buffer(&answer[next], 1), [self](const asio::error_code& error, std::size_t) {
            if (error) return;
            // next wraps around, so for an answer "abc" the peer gets a, b, c, a, b, … one byte
            // every 20 ms until a write fails or the server stops.
            self->next = (self->next + 1) % self->answer.size();
            self->timer.expires_after(std::chrono::milliseconds(20));
            self->timer.async_wait([self](const asio::error_code& failed) {
                if (!failed) self->drip();
            });
        });
    }

    void flood() {
        auto self = shared_from_this();
        asio::async_write(*connection, asio::buffer(blanks), [self](const asio::error_code& error, std::size_t) {
            // Each 64 KiB write is followed at once by another, until the peer goes away or the
            // context stops.
            if (!error) self->flood();
        });
    }

    // Keeps the connection open (and this exchange alive) until the server stops.
    void hang() {
        auto self = shared_from_this();
        // Reads and discards whatever the peer sends. An error, such as the peer closing, ends the
        // chain and frees the exchange.
        connection->async_read_some(asio::buffer(request), [self](const asio::error_code& error, std::size_t) {
            if (!error) self->hang();
        });
    }
};

}  // namespace

void CannedServer::serve(std::shared_ptr<tcp::socket> connection) {
    std::make_shared<Exchange>(std::move(connection), answer_, style_)->start();
}

std::uint16_t free_port() {
    asio::io_context context;
    // The acceptor binds port 0 on loopback without address reuse, and the port is released as
    // soon as the acceptor goes out of scope. Another process may take the port before the caller
    // uses it.
    tcp::acceptor socket(context, tcp::endpoint(asio::ip::address_v4::loopback(), 0), false);
    return socket.local_endpoint().port();
}

}  // namespace vostrelane::testing
