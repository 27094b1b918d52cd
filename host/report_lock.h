// A mutex that knows its owner, for the run report.
//
// The report is written by the exit hook and by the crash handler. A crash
// signal can arrive on a thread that already holds one of the report's locks
// (a fault while storing a breadcrumb or while writing the report); waiting
// for the lock there would hang the dying process. Such a re-entrant writer
// goes on without the lock instead: the interrupted write is abandoned anyway.
#pragma once
#include <pthread.h>

#include <atomic>
#include <mutex>

struct ReportLock {
  std::mutex mutex;
  std::atomic<pthread_t> owner{};
  std::atomic<bool> held{false};

  bool HeldByThisThread() const { return held.load() && pthread_equal(owner.load(), pthread_self()); }
};

class ReportLockGuard {
 public:
  // With `reentrant_ok`, a thread that already holds the lock passes through.
  explicit ReportLockGuard(ReportLock& lock, bool reentrant_ok = false) : lock_(lock) {
    if (reentrant_ok && lock.HeldByThisThread()) return;
    lock.mutex.lock();
    lock.owner.store(pthread_self());
    lock.held.store(true);
    locked_ = true;
  }
  ~ReportLockGuard() {
    if (!locked_) return;
    lock_.held.store(false);
    lock_.mutex.unlock();
  }
  ReportLockGuard(const ReportLockGuard&) = delete;
  ReportLockGuard& operator=(const ReportLockGuard&) = delete;

 private:
  ReportLock& lock_;
  bool locked_ = false;
};
