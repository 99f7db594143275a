// The `hitokoma` command: its subcommands.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.hpp"

namespace {

// Dispatches on the first argument: help and the version are printed here, and the other known
// words pass the argument list to a command function whose return value becomes the exit code. The
// 2 handed over is the index where a command's own arguments begin. A missing or unknown command
// is reported on stderr with exit code 2.
constexpr const char* kHelp =
    "usage: hitokoma <command> [options]\n"
    "\n"
    "commands:\n"
    "  play       play the game in a window, with sound\n"
    "  run        run the game headless on a fixed frame time and print the event log\n"
    "  validate   load every content file and report every problem\n"
    "  solve      search each stage for a solution, its misses and its soft-locks\n"
    "  schema     list every behaviour with its designer fields and methods\n"
    "  save       decrypt, encrypt, show or create a save file\n"
    "  monkey     play every stage at random for a while, checking for faults\n"
    "\n"
    "  hitokoma <command> --help tells each command's options.\n"
    "\n"
    "options:\n"
    "  --version  print the version and exit\n"
    "  --help     print this help and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "--version") {
    std::printf("hitokoma %s\n", HK_VERSION);
    return 0;
  }
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (cmd == "play") return hk::app::PlayCommand(argc, argv, 2);
  if (cmd == "run") return hk::app::RunCommand(argc, argv, 2);
  if (cmd == "validate") return hk::app::ValidateCommand(argc, argv, 2);
  if (cmd == "schema") return hk::app::SchemaCommand(argc, argv, 2);
  if (cmd == "save") return hk::app::SaveCommand(argc, argv, 2);
  if (cmd == "monkey") return hk::app::MonkeyCommand(argc, argv, 2);
  if (cmd == "solve") {
    // The solver's copies of the game are cheaper to fork from a program without the window's
    // libraries (app/solve_main.cpp); HK_SOLVE_HERE keeps the search in this process.
    std::error_code ec;
    // A failed read sets ec instead of throwing. The path below would then be a bare relative
    // name, which the !ec test keeps from being run out of the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path lean = self.parent_path() / "hitokoma-solve";
    if (!ec && !std::getenv("HK_SOLVE_HERE") && ::access(lean.c_str(), X_OK) == 0) {
      // Drops the command word, so the options start at index 1, where the other program's main
      // looks for them; execv needs the closing null.
      std::vector<char*> args{argv[0]};
      for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      ::execv(lean.c_str(), args.data());
    }
    // A successful execv does not return, so this is reached when the separate program was not
    // chosen or could not be started.
    return hk::app::SolveCommand(argc, argv, 2);
  }
  std::fprintf(stderr, "hitokoma: unknown command \"%s\" (see hitokoma --help)\n", cmd.c_str());
  return 2;
}
