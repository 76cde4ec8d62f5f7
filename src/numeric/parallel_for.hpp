// Work on the elements of an array, split over threads.
#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace brenvik
