#pragma once
// A subcommand's "--name value" options.
#include <optional>
#include <string>
#include <vector>

namespace hk::app {

// "--name value" options of a subcommand; every problem becomes one message.
class Options {
 public:
  Options(int argc, char** argv, int first);

  std::optional<std::string> Take(const std::string& name);
  bool TakeFlag(const std::string& name);
  // Parses a number; on a bad value records an error and returns the fallback.
  double TakeNumber(const std::string& name, double fallback, double min, double max);
  // Whatever was not taken is an error.
  void Finish();

  const std::vector<std::string>& Errors() const { return errors_; }
  void Error(std::string e) { errors_.push_back(std::move(e)); }

 private:
  std::vector<std::string> args_;
  std::vector<bool> used_;
  std::vector<std::string> errors_;
};

}  // namespace hk::app
