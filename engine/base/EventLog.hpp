#pragma once
// The event log: one JSON object per line for everything a player would see or hear.
// Every record starts with the frame number and the game time.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace hk {

struct LogField {
  using Value = std::variant<std::int64_t, double, bool, std::string>;
  std::string_view key;
  Value value;
  LogField(std::string_view k, int v) : key(k), value(std::int64_t{v}) {}
  LogField(std::string_view k, std::int64_t v) : key(k), value(v) {}
  LogField(std::string_view k, double v) : key(k), value(v) {}
  LogField(std::string_view k, bool v) : key(k), value(v) {}
  LogField(std::string_view k, std::string v) : key(k), value(std::move(v)) {}
  LogField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
  LogField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
};

class EventLog {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // No sink: records are dropped.
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  bool Enabled() const { return static_cast<bool>(sink_); }
  void SetClock(long long frame, double time) {
    frame_ = frame;
    time_ = time;
  }
  void Emit(std::string_view ev, std::initializer_list<LogField> fields = {});

  static void AppendJsonString(std::string& out, std::string_view s);

 private:
  Sink sink_;
  long long frame_ = 0;
  double time_ = 0;
};

}  // namespace hk
