#include <cstdio>

#include "app/Commands.hpp"

namespace hk::app {

int ValidateCommand(int, char**, int) {
  std::fputs("hitokoma validate: not built yet\n", stderr);
  return 2;
}

int SchemaCommand(int, char**, int) {
  std::fputs("hitokoma schema: not built yet\n", stderr);
  return 2;
}

}  // namespace hk::app
