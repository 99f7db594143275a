// `hitokoma solve` as a program of its own: without the window's and the mixer's libraries,
// its process has a few dozen memory mappings instead of hundreds, and the solver forks a copy
// of it for every action it tries, which is then several times cheaper. `hitokoma solve` runs
// it when it lies beside the hitokoma program.
#include "app/Commands.hpp"

int main(int argc, char** argv) {
  return hk::app::SolveCommand(argc, argv, 1);
}
