#pragma once

#include "panel/PanelContext.h"

namespace kvx::panel {

// The BIN COUNT page's counting display: on, off, and reset with a question.
class BinCount {
  public:
    explicit BinCount(const PanelContext& context) : context_(context) {}

    // 1 counting on, 2 counting off, 5 reset (asks first).
    void ShowBinCount(int code);

  private:
    PanelContext context_;
};

}  // namespace kvx::panel
