// The event log's records: one JSON object per line, frame and time first.
#include "engine/base/EventLog.hpp"

#include <cmath>
#include <cstdio>

namespace hk {

// Appends s as a quoted JSON string; Emit uses it for the event name, keys and text values.
// Quotes, backslashes and control characters are escaped, so a newline in a value cannot split a
// record. Other bytes pass through unchanged, UTF-8 included.
void EventLog::AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

namespace {
void AppendNumber(std::string& out, double v, const char* fmt) {
  // JSON has no NaN or infinity; printing one would make the line unparsable.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  out += buf;
}
}  // namespace

void EventLog::Emit(std::string_view ev, std::initializer_list<LogField> fields) {
  // Returns before any text is built, so a log without a sink costs little.
  if (!sink_) return;
  std::string line = "{\"frame\":" + std::to_string(frame_) + ",\"t\":";
  AppendNumber(line, time_, "%.3f");
  line += ",\"ev\":";
  AppendJsonString(line, ev);
  for (const LogField& f : fields) {
    line += ',';
    AppendJsonString(line, f.key);
    line += ':';
    if (auto* i = std::get_if<std::int64_t>(&f.value)) {
      line += std::to_string(*i);
    } else if (auto* d = std::get_if<double>(&f.value)) {
      AppendNumber(line, *d, "%.6g");
    } else if (auto* b = std::get_if<bool>(&f.value)) {
      line += *b ? "true" : "false";
    } else {
      AppendJsonString(line, std::get<std::string>(f.value));
    }
  }
  line += '}';
  // The line carries no newline, and the view refers to a local string, so a sink that keeps it
  // must copy it.
  sink_(line);
}

}  // namespace hk
