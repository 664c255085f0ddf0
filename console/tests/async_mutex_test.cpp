// The runtime's lock: waiters are served in arrival order, one holder at a time.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include <vector>

#include "async_mutex.hpp"

namespace vostrelane {
namespace {

// On one thread, the holder spawned first takes the lock and sleeps 20 ms while the five waiters
// queue in spawn order. The expected record 0 to 5 shows each one was served in turn.
TEST(AsyncMutex, WaitersAreServedInArrivalOrder) {
    asio::io_context context;
    AsyncMutex mutex;
    std::vector<int> order;
    auto holder = [&]() -> asio::awaitable<void> {
        auto guard = co_await mutex.lock();
        asio::steady_timer timer(context, std::chrono::milliseconds(20));
        co_await timer.async_wait(asio::use_awaitable);  // the others queue meanwhile
        order.push_back(0);
    };
    auto waiter = [&](int id) -> asio::awaitable<void> {
        auto guard = co_await mutex.lock();
        order.push_back(id);
        // Yielding while holding the lock gives later waiters a chance to run, and they must still
        // not get in.
        co_await asio::post(context, asio::use_awaitable);  // hold it across a suspension
    };
    asio::co_spawn(context, holder(), asio::detached);
    for (int id = 1; id <= 5; ++id) asio::co_spawn(context, waiter(id), asio::detached);
    context.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Two hundred tasks run on four threads. The counters are touched only inside the lock, so a peak
// of 1 shows no two holders overlapped. The post lets a holder resume on another thread.
TEST(AsyncMutex, OneHolderAtATimeAcrossThreads) {
    asio::thread_pool pool(4);
    AsyncMutex mutex;
    int inside = 0;
    int most_inside = 0;
    int done = 0;
    auto task = [&]() -> asio::awaitable<void> {
        auto guard = co_await mutex.lock();
        most_inside = std::max(most_inside, ++inside);
        co_await asio::post(pool, asio::use_awaitable);
        --inside;
        ++done;
    };
    std::vector<std::future<void>> running;
    for (int i = 0; i < 200; ++i) running.push_back(asio::co_spawn(pool, task(), asio::use_future));
    // get waits for every task and rethrows anything one of them threw.
    for (auto& each : running) each.get();
    EXPECT_EQ(done, 200);
    EXPECT_EQ(most_inside, 1);
}

}  // namespace
}  // namespace vostrelane
