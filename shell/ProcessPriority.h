#pragma once

namespace kvx::shell {

// Asks the system to schedule the program ahead of ordinary work, so poll
// timing stays even; quietly keeps the normal priority where that is not allowed.
void RaiseProcessPriority();

}  // namespace kvx::shell
