#pragma once

#include <string>
#include <vector>

namespace kvx::station {

// "kvx4000 run ...": builds its own QCoreApplication (no display needed),
// the real clock and the named port, answers Ctrl-C and SIGTERM as
// "Terminate", and returns the exit code. `arguments` follow the command word.
int RunStationCommand(int argc, char** argv, const std::vector<std::string>& arguments);

// "kvx4000 sweep ...": the same for a sweep.
int RunSweepCommand(int argc, char** argv, const std::vector<std::string>& arguments);

}  // namespace kvx::station
