/*
 * Each of the link's and the connection's loss and port events becomes a warning box. The
 * subscriptions are held as members, so they last as long as this object.
 */
#include "run/LinkWarnings.h"

#include "link/LinkRules.h"

namespace kvx::run {

LinkWarnings::LinkWarnings(link::Link& link, link::Connection& connection, seams::Dialogs& dialogs)
    : link_(link), dialogs_(dialogs) {
    link::LinkEvents& events = link.events();
    subscriptions_.push_back(events.offLine.subscribe([this] { warnOffLine(); }));
    subscriptions_.push_back(events.identificationFailed.subscribe([this] { warnOffLine(); }));
    subscriptions_.push_back(connection.wentOffLine.subscribe([this] { warnOffLine(); }));
    subscriptions_.push_back(events.portAlreadyOpen.subscribe(
        [this] { dialogs_.warning(std::string(link::kPortAlreadyOpenWarning)); }));
    subscriptions_.push_back(
        events.portError.subscribe([this](const std::string& text) { dialogs_.warning(text); }));
}

void LinkWarnings::warnOffLine() {
    // The model name is read when the warning fires, not at subscription, so the text names the
    // model the link holds at that moment.
    dialogs_.warning(link::OffLineWarning(link_.state().ModelName));
}

}  // namespace kvx::run
