/*
 * Runs handlers one at a time: a call to run made while another handler runs only adds to the
 * queue, and the outermost call drains it in arrival order. QueuedTimerImpl wraps a timer so its
 * ticks become queue entries, keeps at most one pending at a time through waiting_, and guards
 * each entry with a shared alive flag.
 */
#include "seams/HandlerQueue.h"

namespace kvx::seams {

void HandlerQueue::run(std::function<void()> handler) {
    waiting_.push_back(std::move(handler));
    if (running_) return;
    running_ = true;
    // Clears running_ on the way out, also when a handler throws, so the next run call drains the
    // queue again.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    while (!waiting_.empty()) {
        // Moved out and popped before the call, since the handler may call run and push onto
        // waiting_.
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
}

namespace {

class QueuedTimerImpl final : public Timer {
  public:
    QueuedTimerImpl(std::unique_ptr<Timer> timer, HandlerQueue& queue)
        : timer_(std::move(timer)), queue_(queue) {
        timer_->onTimeout = [this] { tick(); };
    }
    ~QueuedTimerImpl() override { *alive_ = false; }
    QueuedTimerImpl(const QueuedTimerImpl&) = delete;
    QueuedTimerImpl& operator=(const QueuedTimerImpl&) = delete;

    void setInterval(int ms) override { timer_->setInterval(ms); }
    int interval() const override { return timer_->interval(); }
    void setSingleShot(bool singleShot) override { timer_->setSingleShot(singleShot); }
    void start() override {
        // A tick still in the queue then sees waiting_ false and is dropped.
        waiting_ = false;
        timer_->start();
    }
    void stop() override {
        waiting_ = false;
        timer_->stop();
    }
    bool isActive() const override { return waiting_ || timer_->isActive(); }

  private:
    void tick() {
        if (waiting_) return;  // the tick in the queue stands for this one too
        waiting_ = true;
        queue_.run([this, alive = alive_] {
            if (!*alive || !waiting_) return;
            waiting_ = false;
            if (onTimeout) onTimeout();
        });
    }

    std::unique_ptr<Timer> timer_;
    HandlerQueue& queue_;
    bool waiting_ = false;  // a tick of ours is in the queue
    // Ticks left in the queue may outlive the timer.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Timer> QueuedTimer(std::unique_ptr<Timer> timer, HandlerQueue& queue) {
    return std::make_unique<QueuedTimerImpl>(std::move(timer), queue);
}

}  // namespace kvx::seams
