#pragma once

#include "seams/Notifier.h"

namespace kvx::session {

// Pages of the virtual panel, by their codes; 7 to 9 stand for the list and
// sweep tabs.
enum class Page {
    Off = 0,
    MeasDisplay = 1,
    MeasSetup = 2,
    EnlargeDisplay = 3,
    BinMeas = 4,
    BinSetup = 5,
    BinCount = 6,
    ListMeas = 7,
    ListSetup = 8,
    SweepGraph = 9,
};

// The page the panel is on. The panel's keys, the tab changes and the runs
// all move it, and only through `set`, which announces every change; anyone
// reads it as the Page it holds.
class CurrentPage {
  public:
    operator Page() const { return page_; }

    void set(Page page) {
        if (page == page_) return;
        page_ = page;
        changed.notify(page);
    }

    // The page has changed to the one given.
    seams::Notifier<Page> changed;

  private:
    Page page_ = Page::Off;
};

}  // namespace kvx::session
