#pragma once

#include <deque>
#include <functional>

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

}  // namespace kvx::seams
