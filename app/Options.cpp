// Taking a subcommand's options one by one, collecting every problem.
#include "app/Options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hk::app {

// Copies the arguments from index first on and keeps a used mark beside each. The Take methods
// look for the first unmarked match and mark it, and Finish reports what is left, so it has to
// come after all of them. Problems are only collected; the caller decides what to print.
Options::Options(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) args_.emplace_back(argv[i]);
  used_.assign(args_.size(), false);
}

std::optional<std::string> Options::Take(const std::string& name) {
  for (size_t i = 0; i < args_.size(); ++i) {
    if (used_[i] || args_[i] != name) continue;
    used_[i] = true;
    // A word starting with "--" is taken for the next option, not a value: in "--out --jobs 2"
    // only --out is an error and --jobs can still be taken.
    if (i + 1 >= args_.size() || args_[i + 1].rfind("--", 0) == 0) {
      errors_.push_back(name + " needs a value");
      return std::nullopt;
    }
    used_[i + 1] = true;
    return args_[i + 1];
  }
  return std::nullopt;
}

bool Options::TakeFlag(const std::string& name) {
  for (size_t i = 0; i < args_.size(); ++i)
    if (!used_[i] && args_[i] == name) {
      used_[i] = true;
      return true;
    }
  return false;
}

double Options::TakeNumber(const std::string& name, double fallback, double min, double max) {
  auto v = Take(name);
  if (!v) return fallback;
  char* end = nullptr;
  const double d = std::strtod(v->c_str(), &end);
  // strtod also accepts "nan" and "inf", which isfinite turns away; "5x" fails because the end
  // pointer stops at the x.
  if (v->empty() || *end != '\0' || !std::isfinite(d) || d < min || d > max) {
    errors_.push_back(name + ": \"" + *v + "\" is not a number from " + std::to_string(min) +
                      " to " + std::to_string(max));
    return fallback;
  }
  return d;
}

void Options::Finish() {
  for (size_t i = 0; i < args_.size(); ++i)
    if (!used_[i]) errors_.push_back("unknown argument \"" + args_[i] + "\"");
}

}  // namespace hk::app
