#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kvx::seams {

// Keeps one subscriber listening; destroying or resetting it unsubscribes.
// Either side may go first: a subscription outliving its notifier does nothing.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> slot) : slot_(std::move(slot)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&&) noexcept = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() { slot_.reset(); }
    bool active() const { return slot_ != nullptr; }

  private:
    // The handler lives here; the notifier only watches it.
    std::shared_ptr<void> slot_;
};

// A notification with any number of subscribers, called in the order they
// subscribed. A handler may subscribe or unsubscribe anyone, itself
// included, while it is being called: one unsubscribed during a notification
// is not called after that, one subscribed during it hears from the next
// notification on.
template <typename... Args>
class Notifier {
  public:
    using Handler = std::function<void(Args...)>;

    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto slot = std::make_shared<Handler>(std::move(handler));
        std::erase_if(slots_, [](const std::weak_ptr<Handler>& s) { return s.expired(); });
        slots_.push_back(slot);
        return Subscription(std::move(slot));
    }

    void notify(Args... args) {
        // The list may change under the handlers: call the ones of now.
        const std::vector<std::weak_ptr<Handler>> now = slots_;
        for (const std::weak_ptr<Handler>& weak : now) {
            // Held for the call, so a handler may drop its own subscription.
            if (const std::shared_ptr<Handler> handler = weak.lock()) (*handler)(args...);
        }
    }

  private:
    std::vector<std::weak_ptr<Handler>> slots_;
};

}  // namespace kvx::seams
