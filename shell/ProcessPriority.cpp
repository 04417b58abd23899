#include "shell/ProcessPriority.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace kvx::shell {

void RaiseProcessPriority() {
#ifdef Q_OS_WIN
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
#else
    // Only a privileged user may lower the nice value; others keep the default.
    setpriority(PRIO_PROCESS, 0, -5);
#endif
}

}  // namespace kvx::shell
