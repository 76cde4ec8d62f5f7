// Work on several threads whose results come out in the order the work came
// in, in memory bounded by the items in flight.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brenvik::cli {

// Fills items with `next` (false: no more), runs `work` on each on one of
// `threads` threads, and hands each finished item to `put` in the order
// `next` filled them; `put` returning false stops the run (nothing more is
// read, and items not yet put are dropped). At most `inFlight` items (1 or
// more) are read and not yet put at any time. With one thread, everything
// runs on the caller's thread, one item at a time. `next` and `put` always
// run on the caller's thread. When `nextWouldWait` says that `next` would
// wait (for input from a pipe), every item in flight is finished and put
// first, so that nothing answered waits for input still to come.
template <typename Item>
void RunInOrder(unsigned threads, std::size_t inFlight, const std::function<bool(Item&)>& next,
                const std::function<void(Item&)>& work, const std::function<bool(Item&)>& put,
                const std::function<bool()>& nextWouldWait = {}) {
  if (threads <= 1) {
    for (Item item; next(item); item = Item{}) {
      work(item);
      if (!put(item)) return;
    }
    return;
  }
  struct Slot {
    Item item;
    bool done = false;
  };
  std::mutex mutex;
  std::condition_variable workReady, slotDone;
  std::deque<std::shared_ptr<Slot>> queue, inOrder;  // to work on; every slot in flight, oldest first
  bool finished = false;
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      while (true) {
        std::shared_ptr<Slot> slot;
        {
          std::unique_lock lock(mutex);
          workReady.wait(lock, [&] { return finished || !queue.empty(); });
          if (queue.empty()) return;
          slot = queue.front();
          queue.pop_front();
        }
        work(slot->item);
        {
          std::lock_guard lock(mutex);
          slot->done = true;
        }
        slotDone.notify_all();
      }
    });
  }
  // Puts the finished slots at the head; first waits for the head when
  // `wait`. Returns false once `put` has refused an item.
  const auto drain = [&](bool wait) {
    while (true) {
      std::shared_ptr<Slot> head;
      {
        std::unique_lock lock(mutex);
        if (inOrder.empty()) return true;
        if (wait) slotDone.wait(lock, [&] { return inOrder.front()->done; });
        wait = false;
        if (!inOrder.front()->done) return true;
        head = inOrder.front();
        inOrder.pop_front();
      }
      if (!put(head->item)) return false;
    }
  };
  const auto inFlightNow = [&] {
    std::lock_guard lock(mutex);
    return inOrder.size();
  };
  bool go = true;
  while (go) {
    if (nextWouldWait && nextWouldWait())
      while (go && inFlightNow() > 0) go = drain(true);
    if (!go) break;
    auto slot = std::make_shared<Slot>();
    if (!next(slot->item)) break;
    std::size_t size = 0;
    {
      std::lock_guard lock(mutex);
      queue.push_back(slot);
      inOrder.push_back(slot);
      size = inOrder.size();
    }
    workReady.notify_one();
    go = drain(size >= inFlight);
  }
  while (go && inFlightNow() > 0) go = drain(true);
  {
    std::lock_guard lock(mutex);
    finished = true;
    queue.clear();
  }
  workReady.notify_all();
  for (std::thread& worker : workers) worker.join();
}

}  // namespace brenvik::cli
