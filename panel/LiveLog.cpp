#include "panel/LiveLog.h"

namespace kvx::panel {

void LiveLog::StartLog() {}
void LiveLog::StopLog() {}
void LiveLog::AppendRecord() {}
void LiveLog::EndLog() {}

}  // namespace kvx::panel
