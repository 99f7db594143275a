#pragma once
// The subcommands of the hitokoma executable. Each takes argv from index first on and returns
// the process exit code: 0 done, 1 the work failed, 2 bad usage.
namespace hk::app {

int RunCommand(int argc, char** argv, int first);
int PlayCommand(int argc, char** argv, int first);
int ValidateCommand(int argc, char** argv, int first);
int SchemaCommand(int argc, char** argv, int first);
int SaveCommand(int argc, char** argv, int first);
int SolveCommand(int argc, char** argv, int first);
int MonkeyCommand(int argc, char** argv, int first);

}  // namespace hk::app
