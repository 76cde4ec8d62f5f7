// The ordered pipeline of brenvik-cli, with a stand-in for the answering:
// items come out in the order they went in, whatever the threads do, and a
// stop (--strict's, or a writer's failure) puts nothing after it.
#include "cli/ordered_pipeline.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace brenvik::cli {
namespace {

struct Item {
  int number = -1;
  int answer = 0;
};

// Answers slowly and unevenly, so that later items often finish first.
void SlowSquare(Item& item) {
  std::this_thread::sleep_for(std::chrono::microseconds((item.number * 7919) % 300));
  item.answer = item.number * item.number;
}

TEST(OrderedPipeline, KeepsTheOrderOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    int read = 0;
    std::vector<int> put;
    RunInOrder<Item>(
        threads, 2 * threads + 2,
        [&](Item& item) {
          if (read == 500) return false;
          item.number = read++;
          return true;
        },
        SlowSquare,
        [&](Item& item) {
          EXPECT_EQ(item.answer, item.number * item.number);
          put.push_back(item.number);
          return true;
        });
    ASSERT_EQ(put.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(put[static_cast<std::size_t>(i)], i);
  }
}

TEST(OrderedPipeline, AStopPutsNothingAfterItAndReadsLittleMore) {
  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    const std::size_t inFlight = 2 * threads + 2;
    int read = 0;
    std::vector<int> put;
    RunInOrder<Item>(
        threads, inFlight,
        [&](Item& item) {
          if (read == 10000) return false;
          item.number = read++;
          return true;
        },
        SlowSquare,
        [&](Item& item) {
          put.push_back(item.number);
          return item.number != 41;  // a failing record under --strict, or a write that failed
        });
    ASSERT_EQ(put.size(), 42u);
    EXPECT_EQ(put.back(), 41);
    EXPECT_LE(read, 42 + static_cast<int>(inFlight));
  }
}

// Reading and putting run on whichever thread is free, but each on one
// thread at a time; the items come round again, what they held kept.
TEST(OrderedPipeline, ReadsAndPutsOneAtATimeOnAnyThread) {
  std::atomic<int> reading = 0, putting = 0;
  int read = 0, reused = 0;
  std::vector<int> put;
  RunInOrder<Item>(
      8, 6,
      [&](Item& item) {
        EXPECT_EQ(reading.fetch_add(1), 0);
        if (item.number >= 0) ++reused;
        const bool more = read < 2000;
        item.number = read++;
        std::this_thread::sleep_for(std::chrono::microseconds(read % 3 == 0 ? 50 : 0));
        reading.fetch_sub(1);
        return more;
      },
      SlowSquare,
      [&](Item& item) {
        EXPECT_EQ(putting.fetch_add(1), 0);
        EXPECT_EQ(item.answer, item.number * item.number);
        put.push_back(item.number);
        putting.fetch_sub(1);
        return true;
      });
  ASSERT_EQ(put.size(), 2000u);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(put[static_cast<std::size_t>(i)], i);
  EXPECT_GT(reused, 1900);  // all but the first six
}

// Input from a pipe: when the next read would wait, everything read before
// it has been answered and put.
TEST(OrderedPipeline, AReadThatWouldWaitComesAfterEverythingIsPut) {
  std::atomic<int> put = 0;
  int read = 0;
  bool wouldWait = false;
  RunInOrder<Item>(
      8, 18,
      [&](Item& item) {
        if (wouldWait) {
          EXPECT_EQ(put.load(), read) << "read " << read;
        }
        if (read == 700) return false;
        item.number = read++;
        return true;
      },
      SlowSquare,
      [&](Item&) {
        ++put;
        return true;
      },
      [&] { return wouldWait = read % 7 == 3; });
  EXPECT_EQ(put.load(), 700);
}

}  // namespace
}  // namespace brenvik::cli
