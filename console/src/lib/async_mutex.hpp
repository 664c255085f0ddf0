// An asynchronous mutex for coroutines on Asio executors that serves its
// waiters strictly in arrival order: unlocking hands the lock to the oldest waiter.
#pragma once

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace vostrelane {

// The std::mutex guards only locked_ and the queue, and it is never held while a waiter is
// resumed.
class AsyncMutex {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex* owner) : owner_(owner) {}
        // A moved-from guard owns nothing, so exactly one guard unlocks.
        Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept {
            release();
            owner_ = std::exchange(other.owner_, nullptr);
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { release(); }

        // Clearing owner_ before unlock() makes a second release, or the destructor after one, do
        // nothing.
        void release() {
            if (owner_) std::exchange(owner_, nullptr)->unlock();
        }

    private:
        AsyncMutex* owner_ = nullptr;
    };

    // The coroutine suspends until enqueue() resumes its handler, either at once when the mutex is
    // free or later from unlock(); the returned Guard then owns the lock.
    asio::awaitable<Guard> lock() {
        co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
            [this](auto handler) { enqueue(std::move(handler)); }, asio::use_awaitable);
        co_return Guard(this);
    }

private:
    struct Waiter {
        virtual ~Waiter() = default;
        virtual void resume() = 0;
    };

    // Type-erases each completion handler so handlers of different types share one queue.
    template <class Handler>
    struct WaiterFor final : Waiter {
        explicit WaiterFor(Handler h) : handler(std::move(h)) {}
        void resume() override {
            // Posting rather than calling resumes the coroutine on its own executor, not inside
            // whichever thread ran enqueue() or unlock().
            auto executor = asio::get_associated_executor(handler);
            asio::post(executor, std::move(handler));
        }
        Handler handler;
    };

    template <class Handler>
    void enqueue(Handler handler) {
        std::unique_lock state(state_);
        if (!locked_) {
            locked_ = true;
            // Released before resuming, so the resumed handler never runs with state_ held.
            state.unlock();
            WaiterFor<Handler>(std::move(handler)).resume();
            return;
        }
        // A waiter joins the back of the queue; unlock() takes from the front.
        waiters_.push_back(std::make_unique<WaiterFor<Handler>>(std::move(handler)));
    }

    void unlock() {
        std::unique_ptr<Waiter> next;
        {
            std::lock_guard state(state_);
            if (waiters_.empty()) {
                // locked_ is cleared only when nobody waits; on a hand-off it stays true, so a
                // newcomer in enqueue() cannot take the lock ahead of the queue.
                locked_ = false;
                return;
            }
            next = std::move(waiters_.front());
            waiters_.pop_front();
        }
        next->resume();  // the lock passes straight to the oldest waiter
    }

    std::mutex state_;
    bool locked_ = false;
    std::deque<std::unique_ptr<Waiter>> waiters_;
};

}  // namespace vostrelane
