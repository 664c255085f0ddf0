// The exit handler that waits for OpenSSL work in other threads.
#include "py/openssl_exit.hpp"

#include <openssl/crypto.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace vn::py {
namespace {

// Never destroyed: exit handlers and other threads use them to the end.
std::mutex& lock() {
  static auto* m = new std::mutex;
  return *m;
}
std::condition_variable& changed() {
  static auto* c = new std::condition_variable;
  return *c;
}
int running = 0;
bool exiting = false;

void wait_for_work() {
  std::unique_lock held(lock());
  exiting = true;
  changed().wait(held, [] { return running == 0; });
}

}  // namespace

void prepare_openssl_exit() noexcept {
  static std::once_flag once;
  std::call_once(once, [] {
    // Either OpenSSL registers no exit handler now, or it registered one
    // before this one, which therefore runs first (handlers run in reverse).
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    std::atexit(wait_for_work);
  });
}

OpensslWork::OpensslWork() noexcept {
  std::unique_lock held(lock());
  // The process is ending: this thread ends with it.
  changed().wait(held, [] { return !exiting; });
  ++running;
}

OpensslWork::~OpensslWork() {
  std::lock_guard held(lock());
  if (--running == 0) changed().notify_all();
}

}  // namespace vn::py
