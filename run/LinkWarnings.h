#pragma once

#include "link/Connection.h"
#include "link/Link.h"
#include "seams/Dialogs.h"
#include "seams/Notifier.h"

#include <vector>

namespace kvx::run {

// The boxes a person at the window sees for the link's reports: the off-line
// warning when a line finds the port closed, a run is started off line, no
// model answers or the instrument drops off the line; the port's own words
// when it cannot be opened, and "Com port have been opened!". The window
// owns one; a program without a window leaves it out and decides otherwise.
// A setting that could not be confirmed shows nothing.
class LinkWarnings {
  public:
    LinkWarnings(link::Link& link, link::Connection& connection, seams::Dialogs& dialogs);

  private:
    void warnOffLine();

    link::Link& link_;
    seams::Dialogs& dialogs_;
    std::vector<seams::Subscription> subscriptions_;
};

}  // namespace kvx::run
