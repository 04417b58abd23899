#include "seams/HandlerQueue.h"

namespace kvx::seams {

void HandlerQueue::run(std::function<void()> handler) {
    waiting_.push_back(std::move(handler));
    if (running_) return;
    running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    while (!waiting_.empty()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
}

}  // namespace kvx::seams
