#include <cstdio>

#include "app/Commands.hpp"

namespace hk::app {

int SaveCommand(int, char**, int) {
  std::fputs("hitokoma save: not built yet\n", stderr);
  return 2;
}

}  // namespace hk::app
