#pragma once

#include "seams/Clock.h"

#include <deque>
#include <functional>
#include <memory>

namespace kvx::seams {

// Runs the window's key, menu and button handlers one after another. A
// handler waits for the instrument in sleeps that keep the window painting;
// an action that reaches the window meanwhile without being user input (an
// accessibility action presses a button directly) must not cut into that
// handler's transaction: it runs after it, in the order the actions came.
class HandlerQueue {
  public:
    void run(std::function<void()> handler);
    bool busy() const { return running_; }

  private:
    bool running_ = false;
    std::deque<std::function<void()>> waiting_;
};

// `timer` with its ticks run through `queue`, so timer work never cuts into
// a handler's waits either. A tick that falls due while a handler runs waits
// for it, once however many fall due meanwhile (the timer counts as active
// until then), and is dropped when the timer is stopped or started again
// before its turn comes.
std::unique_ptr<Timer> QueuedTimer(std::unique_ptr<Timer> timer, HandlerQueue& queue);

}  // namespace kvx::seams
