// Work on several threads whose results come out in the order the work came
// in, in memory bounded by the items in flight.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brenvik::cli {

// Fills items with `next` (false: no more), runs `work` on each on one of
// `threads` threads (the caller's among them), and hands each finished item
// to `put` in the order `next` filled them; `put` returning false stops the
// run (nothing more is read, and items not yet put are dropped). At most
// `inFlight` items (1 or more) are read and not yet put at any time. Items
// are kept and used again: `next` is handed one that `put` has had (or a new
// one), so that what it holds keeps its memory, and sets what it needs.
// `next` runs on one thread at a time, and so does `put`, but not always on
// the same thread, and the two may run at once. With one thread, everything
// runs on the caller's thread, one item at a time. When `nextWouldWait`
// says that `next` would wait (for input from a pipe), every item in flight
// is finished and put first, so that nothing answered waits for input still
// to come. Returns when every item read is put, or the run stopped.
template <typename Item>
void RunInOrder(unsigned threads, std::size_t inFlight, const std::function<bool(Item&)>& next,
                const std::function<void(Item&)>& work, const std::function<bool(Item&)>& put,
                const std::function<bool()>& nextWouldWait = {}) {
  if (threads <= 1) {
    for (Item item; next(item);) {
      work(item);
      if (!put(item)) return;
    }
    return;
  }
  if (inFlight == 0) inFlight = 1;
  constexpr std::size_t ReadAhead = 2;  // items read and waiting for a thread
  // A ring of items: [head, tail) are in flight, oldest first, and [taken,
  // tail) wait for a thread. No thread is the reader or the writer: a
  // thread with nothing to work on reads the next item, and the thread that
  // finishes the oldest item puts it and the finished ones after it. A
  // reading and writing thread of its own was the one that held up the
  // others on a machine that is busy with other work: the scheduler gave it
  // its share of a core like any other, and while it waited its turn the
  // workers waited for it (idle for half a run's time on 15 cores).
  struct Slot {
    Item item;
    bool done = false;
  };
  std::vector<std::unique_ptr<Slot>> ring(inFlight);
  for (auto& slot : ring) slot = std::make_unique<Slot>();
  const auto at = [&](std::size_t index) -> Slot& { return *ring[index % inFlight]; };
  std::mutex mutex;
  // `changed`: an item to work on, one to read, room for more, the end or
  // the stop; `drained`: everything read is put, for a read that would wait.
  std::condition_variable changed, drained;
  std::size_t head = 0, tail = 0, taken = 0;
  bool reading = false, writing = false, ended = false, stopped = false;

  // Puts the finished items at the head, with the lock held on entry and on return.
  const auto write = [&](std::unique_lock<std::mutex>& lock) {
    writing = true;
    while (!stopped && head < tail && at(head).done) {
      Slot& slot = at(head);
      lock.unlock();
      // The item is done, and no thread touches it again until it is read anew past `tail`.
      const bool go = put(slot.item);
      lock.lock();
      slot.done = false;
      ++head;
      if (!go) stopped = true;
    }
    writing = false;
    changed.notify_all();
    if (head == tail || stopped) drained.notify_all();
  };
  // Reads the next item, with the lock held on entry and on return; false
  // when it did not, for the items in flight are to be put first (it then
  // waits for that unless there are items to work on).
  const auto read = [&](std::unique_lock<std::mutex>& lock) {
    reading = true;
    const std::size_t index = tail;
    lock.unlock();
    const bool wouldWait = nextWouldWait && nextWouldWait();
    lock.lock();
    if (wouldWait && head != tail) {
      reading = false;
      if (taken == tail) drained.wait(lock, [&] { return stopped || head == tail; });
      return false;
    }
    lock.unlock();
    const bool got = next(at(index).item);
    lock.lock();
    reading = false;
    if (got)
      ++tail;
    else
      ended = true;
    // Another thread may read the item after this one, or learn of the end.
    if (got)
      changed.notify_one();
    else
      changed.notify_all();
    return true;
  };
  const auto run = [&] {
    std::unique_lock lock(mutex);
    while (!stopped) {
      // Read ahead of the threads, so that one that finishes its item finds
      // the next one waiting: read when a thread had nothing to do, they
      // waited for each other's reads (a seventh of a run on 15 threads).
      if (!reading && !ended && tail - head < inFlight && tail - taken < ReadAhead && read(lock)) continue;
      if (taken < tail) {
        const std::size_t index = taken++;
        lock.unlock();
        work(at(index).item);
        lock.lock();
        at(index).done = true;
        if (index == head && !writing) write(lock);
        continue;
      }
      if (ended) return;  // what is still in flight is put by the threads that finish it
      changed.wait(lock);
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(run);
  run();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace brenvik::cli
