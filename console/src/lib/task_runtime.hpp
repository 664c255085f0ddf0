// The console's task runtime: a multi-threaded pool for the commands'
// coroutines and a separate pool for blocking work (probes, waits, sleeps).
#pragma once

#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <exception>
#include <type_traits>
#include <utility>

namespace vostrelane {

class TaskRuntime {
public:
    explicit TaskRuntime(std::size_t task_threads = 2, std::size_t blocking_threads = 4)
        : tasks_(task_threads), blocking_(blocking_threads) {}

    asio::thread_pool& tasks() { return tasks_; }
    asio::thread_pool& blocking() { return blocking_; }

    // Runs `work` on the blocking pool and resumes the calling coroutine on its
    // own executor with the result (or the exception `work` threw).
    template <class Work>
    asio::awaitable<std::invoke_result_t<Work>> run_blocking(Work work) {
        using Result = std::invoke_result_t<Work>;
        static_assert(!std::is_void_v<Result>, "blocking work answers a value");
        return asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr, Result)>(
            [this](auto handler, Work work) {
                asio::post(blocking_, [work = std::move(work), handler = std::move(handler)]() mutable {
                    std::exception_ptr failure;
                    Result result{};
                    try {
                        result = work();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    auto executor = asio::get_associated_executor(handler);
                    asio::dispatch(executor, [handler = std::move(handler), failure, result = std::move(result)]() mutable {
                        std::move(handler)(failure, std::move(result));
                    });
                });
            },
            asio::use_awaitable, std::move(work));
    }

    // Stops taking work and joins both pools.
    void shut_down() {
        tasks_.stop();
        blocking_.stop();
        tasks_.join();
        blocking_.join();
    }

private:
    asio::thread_pool tasks_;
    asio::thread_pool blocking_;
};

}  // namespace vostrelane
