// OpenSSL at process exit. When another module set OpenSSL up first, the
// library frees its shared state in an exit handler, and a daemon thread
// still hashing a password (without the interpreter lock) would then use
// freed locks. The module waits for such work before that handler runs.
#pragma once

namespace vn::py {

// Called when the module is set up: OpenSSL, if this is its first use,
// leaves its clean-up to the process; and an exit handler, which runs
// before OpenSSL's own, waits for the work counted below.
void prepare_openssl_exit() noexcept;

// Counts one piece of OpenSSL work done without the interpreter lock, for
// its lifetime. Once the process is exiting, a new piece never starts: the
// thread waits for the process to end.
class OpensslWork {
 public:
  OpensslWork() noexcept;
  ~OpensslWork();
  OpensslWork(const OpensslWork&) = delete;
  OpensslWork& operator=(const OpensslWork&) = delete;
};

}  // namespace vn::py
