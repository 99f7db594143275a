// The designer field types' codecs: parsing authored values and writing defaults.
#include "engine/reflect/Fields.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/Mixer.hpp"
#include "engine/reflect/ClassInfo.hpp"

namespace hk {

// Each codec here turns JSON into a typed value in two stages. Its parse function checks the JSON
// once and either reports through the FieldReader and returns an empty Setter, or returns a Setter
// that later stores the value in each new instance. ParseField is the way in for a named field: it
// checks list lengths, runs the field's codec, then looks up cue names. List and record codecs
// call the codecs of their parts, with an Enter and a Leave around each part so that errors land
// on its path. The write functions go the other way, from a live value to JSON.
std::string FieldType::Name() const {
  switch (kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    case Kind::Vec2:
      return "vector2";
    case Kind::Vec3:
      return "vector3";
    case Kind::Color:
      return "colour";
    case Kind::Object:
      return "Ref<SceneObject>";
    case Kind::Behaviour:
      return "Ref<" + behaviour + ">";
    case Kind::Sprite:
      return "SpriteRef";
    case Kind::Sound:
      return "SoundClip";
    case Kind::Template:
      return "ObjectTemplate";
    case Kind::List:
      // Nested lists recurse, so a list of lists of int reads "list<list<int>>"; a List whose
      // element type was not filled in gets "?" in that place.
      return "list<" + (element ? element->Name() : std::string("?")) + ">";
    case Kind::Record:
      return record ? record->name : "record";
    case Kind::Enum: {
      std::string out;
      for (const auto& c : choices) out += (out.empty() ? "" : "|") + c;
      return out;
    }
  }
  return "?";
}

// Null means the name is unknown. The pointer leads into the fields vector, and record setters
// keep it, so the vector must not change once parsing has begun.
const FieldInfo* RecordInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

std::string DescribeJson(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      std::string s = v.get<std::string>();
      // The limit counts bytes, not characters, and keeps a long authored text from swamping the
      // message.
      if (s.size() > 40) {
        // Cut between characters: half a UTF-8 sequence cannot be printed.
        size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
      }
      // Dumping through Json adds the quotes and escapes inner quotes and line breaks, so the
      // message stays on one line.
      return "the string " + Json(s).dump();
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + v.dump();
    case Json::value_t::array:
      return "an array of " + std::to_string(v.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

namespace {

// Reports the mismatch and hands back the empty Setter that signals refusal, so a codec can report
// and leave in one return statement.
Setter Refuse(FieldReader& r, const char* expected, const Json& got) {
  r.Error(std::string("expected ") + expected + ", got " + DescribeJson(got));
  return {};
}

// The limits a designer can meet, named as the values are stored.
constexpr const char* kIntRange = "a whole number that fits 32 bits (-2147483648..2147483647)";
// Used where the value is a number but too large; a value of the wrong type gets the plainer
// wording passed to Refuse.
constexpr const char* kFloatRange = "a number that fits single precision (±3.4e38)";

// A number as a designer would write it: 1000000000000.0 reads as 1000000000000.
std::string NumberText(const Json& v) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Below 1e15 a double holds whole numbers exactly, so printing with no decimals loses nothing,
    // and the text of at most 15 digits and a sign fits the buffer. Larger or fractional values
    // keep the JSON spelling.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", d);
      return buf;
    }
  }
  return v.dump();
}

// Like Refuse, but for a number of the right kind that is out of range: it prints the bare number
// through NumberText, so the designer can compare it with the limits in the message.
Setter TooBig(FieldReader& r, const char* expected, const Json& got) {
  r.Error(std::string("expected ") + expected + ", got " + NumberText(got));
  return {};
}

// A vector element that is a number but does not fit a float: reported at the element, since
// "an array of 2" would not say which part is wrong.
bool ReportHugeElement(const Json& v, FieldReader& r) {
  // The vector codecs call this after Floats has failed for whatever reason, so the value may not
  // be an array at all.
  if (!v.is_array()) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    // Elements that are not numbers are passed over: if no huge one turns up, the caller reports
    // the whole value as the wrong shape.
    if (!v[i].is_number() || std::fabs(v[i].get<double>()) <= std::numeric_limits<float>::max())
      continue;
    // The index becomes part of the error path, so [0, 1e300] is reported at entry 1. Only the
    // first huge element is reported.
    r.Enter(std::to_string(i));
    TooBig(r, kFloatRange, v[i]);
    r.Leave();
    return true;
  }
  return false;
}

// When v is not a number, out is left untouched, so callers must look at the result before using
// it.
bool Finite(const Json& v, double* out) {
  if (!v.is_number()) return false;
  *out = v.get<double>();
  return std::isfinite(*out);
}

// [x, y] or [x, y, z]; missing z is 0.
bool Floats(const Json& v, size_t minN, size_t maxN, float* out) {
  // The length is checked before anything is stored, because out has room for only maxN floats.
  // Elements the array leaves out keep what the caller put there, which is how a missing z stays 0
  // and a missing alpha stays 1.
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    double d = 0;
    if (!Finite(v[i], &d)) return false;
    // The limit is tested on the double, before the cast, since converting a value outside float's
    // range is undefined.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which the caller detects as a
// negative.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa", or [r, g, b] / [r, g, b, a] from 0 to 1.
bool ParseColor(const Json& v, Color* out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // Each pass reads two digits after the '#': three passes for 7 characters, four for 9.
    // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, and alpha keeps its starting 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    *out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {0, 0, 0, 1};
  // Anything that is neither a string nor an array of 3 or 4 numbers fails here, objects and null
  // included.
  if (!Floats(v, 3, 4, c)) return false;
  for (float x : c)
    if (x < 0 || x > 1) return false;
  *out = {c[0], c[1], c[2], c[3]};
  return true;
}

// The pointer carries no type, so T must be exactly the type the field holds; each codec names its
// own T for this.
template <class T>
void WriteValue(const void* v, Json& out) {
  out = *static_cast<const T*>(v);
}

void WriteFloat(double d, Json& out) {
  // Defaults are written as a designer would type them: 0.1, not 0.100000001.
  if (!std::isfinite(d)) {
    // Null takes the place of the number.
    out = nullptr;  // JSON has no infinity: such a default cannot be written
    return;
  }
  char buf[32];
  // Six significant digits drop the noise of widening: 0.1f becomes 0.10000000149 as a double and
  // prints as 0.1. Parsing the text back makes out a JSON number rather than a string.
  std::snprintf(buf, sizeof buf, "%.6g", d);
  out = Json::parse(buf);
}

}  // namespace

// Each Get holds its codec in a function-local static, built on first use and kept at one address,
// so FieldInfo::codec and list codecs can store plain pointers to it.
#define HK_CODEC(T) const ValueCodec& Codec<T>::Get()

HK_CODEC(bool) {
  static const ValueCodec c{{FieldType::Kind::Bool},
                            [](const Json& v, FieldReader& r) -> Setter {
                              if (!v.is_boolean()) return Refuse(r, "true or false", v);
                              return ConstantSetter(v.get<bool>());
                            },
                            WriteValue<bool>};
  return c;
}

HK_CODEC(int) {
  static const ValueCodec c{
      {FieldType::Kind::Int},
      [](const Json& v, FieldReader& r) -> Setter {
        // Unsigned must be tested first, because is_number_integer is true for unsigned values
        // too. Read as a long long, 18446744073709551615 would turn into -1 and pass the range
        // check below.
        if (v.is_number_unsigned()) {
          if (v.get<unsigned long long>() <= 2147483647ULL) return ConstantSetter(v.get<int>());
          return TooBig(r, kIntRange, v);
        }
        if (v.is_number_integer()) {
          const long long n = v.get<long long>();
          if (n >= -2147483648LL && n <= 2147483647LL) return ConstantSetter(static_cast<int>(n));
          return TooBig(r, kIntRange, v);
        }
        // A float with no fraction counts as whole, so 3.0 is accepted as 3, while 2.5 falls
        // through to the refusal.
        if (v.is_number_float() && v.get<double>() == std::floor(v.get<double>())) {
          const double d = v.get<double>();
          // The range is checked before the cast because converting an out-of-range double to int
          // is undefined.
          if (d >= -2147483648.0 && d <= 2147483647.0) return ConstantSetter(static_cast<int>(d));
          return TooBig(r, kIntRange, v);
        }
        return Refuse(r, "a whole number", v);
      },
      WriteValue<int>};
  return c;
}

HK_CODEC(float) {
  static const ValueCodec c{
      {FieldType::Kind::Float},
      [](const Json& v, FieldReader& r) -> Setter {
        if (!v.is_number()) return Refuse(r, "a number", v);
        double d = 0;
        // A number that is too large gets the range message instead of "a number", which would be
        // puzzling for a value that is one.
        if (!Finite(v, &d) || std::fabs(d) > std::numeric_limits<float>::max())
          return TooBig(r, kFloatRange, v);
        return ConstantSetter(static_cast<float>(d));
      },
      [](const void* v, Json& out) { WriteFloat(*static_cast<const float*>(v), out); }};
  return c;
}

// Run-time values only (a clock's seconds); designers write floats.
HK_CODEC(double) {
  static const ValueCodec c{{FieldType::Kind::Float},
                            [](const Json& v, FieldReader& r) -> Setter {
                              double d = 0;
                              // Unlike the float codec there is no single-precision limit, and the
                              // writer below keeps full precision instead of rounding to six
                              // digits.
                              if (!Finite(v, &d)) return Refuse(r, "a number", v);
                              return ConstantSetter(d);
                            },
                            [](const void* v, Json& out) {
                              const double d = *static_cast<const double*>(v);
                              if (std::isfinite(d))
                                out = d;
                              else
                                out = nullptr;
                            }};
  return c;
}

HK_CODEC(std::string) {
  static const ValueCodec c{{FieldType::Kind::String},
                            [](const Json& v, FieldReader& r) -> Setter {
                              if (!v.is_string()) return Refuse(r, "a string", v);
                              return ConstantSetter(v.get<std::string>());
                            },
                            WriteValue<std::string>};
  return c;
}

HK_CODEC(Vec2) {
  static const ValueCodec c{{FieldType::Kind::Vec2},
                            [](const Json& v, FieldReader& r) -> Setter {
                              float f[2] = {0, 0};
                              if (!Floats(v, 2, 2, f)) {
                                // The huge-element report makes sense only when the length is
                                // right; [1, 2, 1e300] is refused for its shape instead. An empty
                                // Setter is returned because the error has already been reported.
                                if (v.size() == 2 && ReportHugeElement(v, r)) return {};
                                return Refuse(r, "[x, y] of numbers", v);
                              }
                              return ConstantSetter(Vec2{f[0], f[1]});
                            },
                            [](const void* v, Json& out) {
                              const Vec2& p = *static_cast<const Vec2*>(v);
                              out = Json::array();
                              // emplace_back adds a null slot and WriteFloat fills it at once,
                              // before the next emplace_back can move the elements.
                              WriteFloat(p.x, out.emplace_back());
                              WriteFloat(p.y, out.emplace_back());
                            }};
  return c;
}

HK_CODEC(Vec3) {
  static const ValueCodec c{{FieldType::Kind::Vec3},
                            [](const Json& v, FieldReader& r) -> Setter {
                              float f[3] = {0, 0, 0};
                              if (!Floats(v, 2, 3, f)) {
                                // Both accepted lengths qualify for the element report; any other
                                // length is a shape error.
                                if (v.size() >= 2 && v.size() <= 3 && ReportHugeElement(v, r))
                                  return {};
                                return Refuse(r, "[x, y] or [x, y, z] of numbers", v);
                              }
                              return ConstantSetter(Vec3{f[0], f[1], f[2]});
                            },
                            [](const void* v, Json& out) {
                              const Vec3& p = *static_cast<const Vec3*>(v);
                              out = Json::array();
                              WriteFloat(p.x, out.emplace_back());
                              WriteFloat(p.y, out.emplace_back());
                              WriteFloat(p.z, out.emplace_back());
                            }};
  return c;
}

HK_CODEC(Color) {
  static const ValueCodec c{
      {FieldType::Kind::Color},
      [](const Json& v, FieldReader& r) -> Setter {
        Color col{};
        if (!ParseColor(v, &col))
          return Refuse(r, "a colour: [r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\"", v);
        return ConstantSetter(col);
      },
      [](const void* v, Json& out) {
        const Color& col = *static_cast<const Color*>(v);
        out = Json::array();
        WriteFloat(col.r, out.emplace_back());
        WriteFloat(col.g, out.emplace_back());
        WriteFloat(col.b, out.emplace_back());
        WriteFloat(col.a, out.emplace_back());
      }};
  return c;
}

HK_CODEC(std::shared_ptr<const SoundClip>) {
  static const ValueCodec c{{FieldType::Kind::Sound},
                            [](const Json& v, FieldReader& r) -> Setter {
                              auto clip = r.Sound(v);
                              // This tests the optional, not the pointer in it. An empty optional
                              // means the lookup failed and was reported, while a null clip is a
                              // valid "no sound" and goes on to the setter.
                              if (!clip) return {};
                              return ConstantSetter(*clip);
                            },
                            [](const void* v, Json& out) {
                              const auto& clip =
                                  *static_cast<const std::shared_ptr<const SoundClip>*>(v);
                              if (clip)
                                out = clip->name;
                              else
                                out = nullptr;
                            }};
  return c;
}

#undef HK_CODEC

namespace {

// Every cue a string or list-of-strings field names; an empty one plays nothing.
bool CuesExist(const std::string& folder, const Json& value, FieldReader& r) {
  if (value.is_string()) {
    const std::string& cue = value.get_ref<const std::string&>();
    // An empty cue passes without a lookup; otherwise r.Cue reports a missing one itself.
    return cue.empty() || r.Cue(folder, cue);
  }
  bool ok = true;
  if (value.is_array())
    for (size_t i = 0; i < value.size(); ++i) {
      r.Enter(std::to_string(i));
      // The recursive call stands left of && so that it runs even after a failure, and each
      // missing cue in the list is reported in one go.
      ok = CuesExist(folder, value[i], r) && ok;
      r.Leave();
    }
  return ok;
}

}  // namespace

// The reader must already stand at this field's path, as the record codec arranges, since nothing
// here enters the field's name. An empty result means the value was refused and reported.
Setter ParseField(const FieldInfo& field, const Json& value, FieldReader& r) {
  // A negative length means no limit, and testing that first keeps the cast to size_t from
  // wrapping. A value that is not an array skips both length checks and is left for the codec to
  // refuse.
  if (field.length >= 0 && value.is_array() && value.size() != size_t(field.length)) {
    r.Error("needs exactly " + std::to_string(field.length) + " entries, has " +
            std::to_string(value.size()));
    return {};
  }
  if (field.minLength >= 0 && value.is_array() && value.size() < size_t(field.minLength)) {
    // Entries count from 0, so the size is also the index of the first missing one: with 3 entries
    // where 5 are needed, the message ends "no entry 3".
    r.Error("needs at least " + std::to_string(field.minLength) + " entries, has " +
            std::to_string(value.size()) + ": no entry " + std::to_string(value.size()));
    return {};
  }
  Setter s = field.codec->parse(value, r);
  // Cues are looked up only once the codec has accepted the value, so a value of the wrong type is
  // not reported twice.
  if (s && !field.cueFolder.empty() && !CuesExist(field.cueFolder, value, r)) return {};
  return s;
}

ValueCodec MakeListCodec(const ValueCodec& element, ListOps ops) {
  FieldType type{FieldType::Kind::List};
  type.element = std::make_shared<FieldType>(element.type);
  // Only the address is kept, so the element codec must outlive this one; the vector codec passes
  // the static from Codec<E>::Get.
  const ValueCodec* elem = &element;
  auto shared = std::make_shared<ListOps>(std::move(ops));
  ValueCodec codec{type,
                   [elem, shared](const Json& v, FieldReader& r) -> Setter {
                     if (!v.is_array()) return Refuse(r, "an array", v);
                     std::vector<Setter> items;
                     bool ok = true;
                     for (size_t i = 0; i < v.size(); ++i) {
                       r.Enter(std::to_string(i));
                       Setter s = elem->parse(v[i], r);
                       r.Leave();
                       // Parsing goes on after a bad element so that one load reports them all;
                       // the setters gathered so far are then dropped.
                       if (!s) ok = false;
                       items.push_back(std::move(s));
                     }
                     if (!ok) return {};
                     // An empty array still yields a real Setter, one that empties the list, which
                     // is different from the empty Setter of a refusal.
                     return [items = std::move(items), shared](void* list, const InstanceMap& map) {
                       // The list gets its final size before any element address is taken, since
                       // growing it later could move the elements. For vectors resize assigns
                       // fresh elements, so the entries of a default list do not survive.
                       shared->resize(list, items.size());
                       for (size_t i = 0; i < items.size(); ++i) items[i](shared->at(list, i), map);
                     };
                   },
                   [elem, shared](const void* list, Json& out) {
                     // Starting from an array makes an empty list come out as [] and not null.
                     out = Json::array();
                     for (size_t i = 0, n = shared->size(list); i < n; ++i)
                       elem->write(shared->cat(list, i), out.emplace_back());
                   }};
  codec.element = elem;
  codec.list = shared;
  return codec;
}

ValueCodec MakeEnumCodec(std::vector<std::string> names, std::function<void(void*, int)> set,
                         std::function<int(const void*)> get) {
  FieldType type{FieldType::Kind::Enum};
  type.choices = names;
  // Built once and captured by the parser, so each refusal lists the choices, such as "one of
  // A|B".
  const std::string expected = "one of " + type.Name();
  return {type,
          [names, set, expected](const Json& v, FieldReader& r) -> Setter {
            // The Setter keeps the matching index, not the name, and set turns it into the enum's
            // value. Matching is exact, including case, and the first of two equal names wins.
            if (v.is_string())
              for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.get_ref<const std::string&>())
                  return [set, i](void* value, const InstanceMap&) {
                    set(value, static_cast<int>(i));
                  };
            return Refuse(r, expected.c_str(), v);
          },
          [names, get](const void* v, Json& out) {
            const int i = get(v);
            // A negative index means the live value is not among the listed choices; it must not
            // be used to index names.
            if (i >= 0)
              out = names[i];
            else
              out = nullptr;
          }};
}

ValueCodec MakeRecordCodec(const RecordInfo& record) {
  FieldType type{FieldType::Kind::Record};
  type.record = &record;
  // The codec and its setters point into the record description, so it must outlive them;
  // RecordInfoOf provides a static one.
  const RecordInfo* rec = &record;
  return {type,
          [rec](const Json& v, FieldReader& r) -> Setter {
            if (!v.is_object()) return Refuse(r, ("an object (" + rec->name + ")").c_str(), v);
            std::vector<std::pair<const FieldInfo*, Setter>> setters;
            bool ok = true;
            // Only the keys that are present produce setters, so fields left out keep the defaults
            // of the new record.
            for (const auto& [key, value] : v.items()) {
              // No branch below leaves the loop early, so this Enter is matched by its Leave even
              // for an unknown or refused field.
              r.Enter(key);
              const FieldInfo* f = rec->FindField(key);
              if (!f) {
                r.Error("unknown field of " + rec->name);
                ok = false;
              } else if (Setter s = ParseField(*f, value, r)) {
                setters.emplace_back(f, std::move(s));
              } else {
                ok = false;
              }
              r.Leave();
            }
            if (!ok) return {};
            return [setters = std::move(setters)](void* value, const InstanceMap& map) {
              // address finds the field within the record being filled, so the same setters serve
              // every instance.
              for (const auto& [f, s] : setters) s(f->address(value), map);
            };
          },
          [rec](const void* value, Json& out) {
            out = Json::object();
            // Fields come out in declaration order, because ordered_json keeps the order of
            // insertion. The const_cast is there because address takes a plain pointer; write
            // receives the result as const and only reads it.
            for (const FieldInfo& f : rec->fields)
              f.codec->write(f.address(const_cast<void*>(value)), out[f.name]);
          }};
}

}  // namespace hk
