/*
 * Tests the subscriber list. Each subscribe() returns a Subscription whose lifetime decides how
 * long its handler is called, and notify() passes its arguments to every live handler in the order
 * they subscribed. Handlers may drop or add subscriptions while being called.
 */
#include "seams/Notifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvx::seams {
namespace {

TEST(Notifier, EverySubscriberHearsUntilItsSubscriptionGoes) {
    Notifier<int, const std::string&> notifier;
    std::vector<std::string> heard;
    // `first` is const and lives to the end of the test, so it hears every notify. `second` sits
    // in an optional so that it can be destroyed partway through.
    const Subscription first = notifier.subscribe(
        [&](int n, const std::string& s) { heard.push_back("first " + s + std::to_string(n)); });
    auto second = std::make_optional(notifier.subscribe(
        [&](int n, const std::string& s) { heard.push_back("second " + s + std::to_string(n)); }));

    notifier.notify(1, "a");
    EXPECT_EQ(heard, (std::vector<std::string>{"first a1", "second a1"}));

    // Moved, it keeps listening; destroyed, it is not called again.
    Subscription moved = std::move(*second);
    // This destroys only the moved-from handle. The handler now belongs to `moved`, which still
    // hears "b2".
    second.reset();
    notifier.notify(2, "b");
    moved.reset();
    EXPECT_FALSE(moved.active());
    notifier.notify(3, "c");
    EXPECT_EQ(heard, (std::vector<std::string>{"first a1", "second a1", "first b2", "second b2",
                                               "first c3"}));
}

TEST(Notifier, HandlersMayChangeTheSubscribersWhileBeingCalled) {
    Notifier<> notifier;
    std::vector<std::string> heard;
    Subscription self;
    Subscription victim;
    Subscription late;
    self = notifier.subscribe([&] {
        heard.push_back("self");
        self.reset();  // drops its own subscription in the middle of its call
        victim.reset();
        late = notifier.subscribe([&] { heard.push_back("late"); });
    });
    victim = notifier.subscribe([&] { heard.push_back("victim"); });

    // Only "self" runs here. "victim" was removed before its turn, and "late", added during the
    // call, waits for the next notify.
    notifier.notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"self"}));
    notifier.notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "late"}));
}

TEST(Notifier, ASubscriptionMayOutliveItsNotifier) {
    Subscription subscription;
    {
        Notifier<int> notifier;
        subscription = notifier.subscribe([](int) {});
    }
    // The handle still reports active although its notifier has been destroyed.
    EXPECT_TRUE(subscription.active());
    subscription.reset();  // nothing left to unsubscribe from; must not touch freed memory
}

}  // namespace
}  // namespace kvx::seams
