// Keeps a test that hands a named pipe to code that must not wait on it from hanging: should that
// code open the pipe and wait for a writer, the watchdog opens the writing end every two seconds,
// so each wait ends with nothing read and the test fails on its checks instead.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string pipe)
      : thread_([this, pipe = std::move(pipe)] {
          std::unique_lock lock(mutex_);
          while (!stopped_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) {
            // Succeeds only while a reader waits; then that reader sees the end of the pipe.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          }
        }) {}
  ~PipeWatchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool done_ = false;
  std::thread thread_;
};
