// Work on the elements of an array, split over threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace brenvik {

// Calls `work(begin, end)` on consecutive ranges that cover [0, count), on
// at most `threads` threads (0: one a processor core), the calling thread
// among them; returns when all are done. Each element is worked on once,
// by one thread, so results do not depend on the number of threads.
template <typename Work>
void ParallelFor(std::size_t count, unsigned threads, Work&& work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Fewer threads than a few thousand elements each would not pay for themselves.
  const std::size_t most = std::max<std::size_t>(1, count / 2048);
  const auto n = static_cast<std::size_t>(std::min<std::size_t>(threads, most));
  if (n <= 1) {
    if (count > 0) work(std::size_t{0}, count);
    return;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(n - 1);
  const auto rangeOf = [&](std::size_t i) { return std::pair{count * i / n, count * (i + 1) / n}; };
  for (std::size_t i = 1; i < n; ++i) {
    const auto [begin, end] = rangeOf(i);
    helpers.emplace_back([&work, begin = begin, end = end] { work(begin, end); });
  }
  const auto [begin, end] = rangeOf(0);
  work(begin, end);
  for (std::thread& helper : helpers) helper.join();
}

// Calls `work(begin, end)` on blocks of at most `block` elements that cover
// [0, count), taken in turn by at most `threads` threads (0: one a
// processor core), the calling thread among them, and asks `keepGoing()`
// on the calling thread between its blocks: when it returns false, no
// block is begun any more, and the call returns false once the blocks
// begun are done. A thread that cannot be started leaves its blocks to the
// others; an exception thrown by `work` stops the blocks and is thrown
// again once every thread is joined. Each element is worked on once, by one
// thread, so results do not depend on the number of threads.
template <typename Work, typename KeepGoing>
bool ParallelBlocks(std::size_t count, unsigned threads, std::size_t block, Work&& work, KeepGoing&& keepGoing) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  block = std::max<std::size_t>(1, block);
  const std::size_t blocks = (count + block - 1) / block;
  const auto n = static_cast<std::size_t>(std::min<std::size_t>(threads, std::max<std::size_t>(1, blocks)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::atomic_flag failed = ATOMIC_FLAG_INIT;
  const auto take = [&]() -> bool {
    if (stop.load(std::memory_order_relaxed)) return false;
    const std::size_t b = next.fetch_add(1, std::memory_order_relaxed);
    if (b >= blocks) return false;
    try {
      work(b * block, std::min(count, (b + 1) * block));
    } catch (...) {
      if (!failed.test_and_set()) failure = std::current_exception();
      stop = true;
    }
    return true;
  };
  std::vector<std::thread> helpers;
  helpers.reserve(n - 1);
  for (std::size_t i = 1; i < n; ++i) {
    try {
      helpers.emplace_back([&take] {
        while (take()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // the threads running, the calling one among them, share the rest
    }
  }
  bool finished = true;
  while (take()) {
    if (!keepGoing()) {
      stop = true;
      finished = false;
    }
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  return finished;
}

}  // namespace brenvik
