#pragma once
namespace hk::app {
// hitokoma run ...: returns the process exit code.
int RunCommand(int argc, char** argv, int first);
}  // namespace hk::app
