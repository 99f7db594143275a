// The designer-facing description of every registered class, read from the class
// descriptions alone: JSON for tools, Markdown for docs/behaviours.md.
#include "engine/content/Schema.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Content.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

namespace {

// MethodsJson asks only for methods that take a parameter, so the empty string for None does not
// reach the output.
const char* ParamName(MethodArg::Kind k) {
  switch (k) {
    case MethodArg::Kind::Int:
      return "int";
    case MethodArg::Kind::String:
      return "string";
    case MethodArg::Kind::None:
      break;
  }
  return "";
}

// Adds each record type reachable from a field once, in the order first met, looking through lists
// and into the fields of records. The list doubles as the set of visited records, so one vector
// has to be shared by all calls of a run.
void CollectRecords(const FieldType& t, std::vector<const RecordInfo*>& out) {
  if (t.kind == FieldType::Kind::List && t.element) CollectRecords(*t.element, out);
  if (t.kind == FieldType::Kind::Record && t.record) {
    for (const RecordInfo* r : out)
      if (r == t.record) return;
    // Pushed before its fields are followed: a record that holds a list of its own type then finds
    // itself in the list and the recursion ends.
    out.push_back(t.record);
    for (const FieldInfo& f : t.record->fields) CollectRecords(f.Type(), out);
  }
}

// Describes one field of a class or a record. Optional facts are written only when they are set,
// and the Markdown side relies on that: it tests whether a key is there, not what it holds. owner
// is a freshly made object to read the default from, or null when none can be made.
Json FieldJson(const FieldInfo& f, void* owner) {
  Json j = Json::object();
  j["name"] = f.name;
  j["type"] = f.Type().Name();
  // The default is whatever the field's codec writes for the fresh object, so it has the same form
  // as an authored value. Without an owner the key is left out altogether.
  if (owner) f.codec->write(f.address(owner), j["default"]);
  if (!f.heading.empty()) j["heading"] = f.heading;
  // A negative length means no rule; 0 is a real length and is written.
  if (f.length >= 0) j["length"] = f.length;
  if (f.minLength >= 0) j["minLength"] = f.minLength;
  if (!f.indexes.empty()) j["indexes"] = f.indexes;
  if (!f.perIndex.empty()) j["perIndex"] = f.perIndex;
  if (!f.indexOf.empty()) j["indexOf"] = f.indexOf;
  if (f.required) j["required"] = true;
  if (!f.cueFolder.empty()) j["cue"] = f.cueFolder;
  return j;
}

// Makes text fit one cell of a Markdown table: a bare "|" would start a new column and a newline
// would end the row. "a|b" becomes "a\|b".
std::string Cell(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '|')
      out += "\\|";
    else if (c == '\n')
      out += ' ';
    else
      out += c;
  }
  return out;
}

// Walks from the class up through its bases, so inherited methods are listed after its own.
Json MethodsJson(const ClassInfo& c) {
  Json methods = Json::array();
  std::set<std::string> seen;
  for (const ClassInfo* k = &c; k; k = k->base)
    for (const MethodInfo& m : k->methods) {
      // The first of a name wins, which is the most derived one; a base method of the same name is
      // left out even if its parameter differs.
      if (!seen.insert(m.name).second) continue;
      Json mj = Json::object();
      mj["name"] = m.name;
      if (m.param != MethodArg::Kind::None) mj["param"] = ParamName(m.param);
      if (m.returnsBool) mj["returns"] = "bool";
      methods.push_back(mj);
    }
  return methods;
}

// One class; the records its fields hold are added to records.
Json ClassJson(const ClassInfo& c, std::vector<const RecordInfo*>& records) {
  Json j = Json::object();
  j["name"] = c.name;
  // Every class extends SceneBehaviour, the one without a base: only other bases are named.
  if (c.base && c.base->base) j["base"] = c.base->name;
  if (!c.doc.empty()) j["doc"] = c.doc;
  if (!c.authoredKey.empty()) j["key"] = c.authoredKey;
  // A class without a create function cannot be made, which also means its fields below get no
  // defaults.
  if (!c.create) j["abstract"] = true;
  if (c.SingletonRoot()) j["singleton"] = true;
  // The list under "needs" comes into being with its first entry, because emplace_back turns a
  // null value into an array. A class with no needs therefore has no such key; the same holds for
  // parentNeeds, cues, triggers, effects and keys.
  for (const NamedObjectNeed* n : c.AllNeeds()) {
    Json& need = j["needs"].emplace_back(Json::object());
    need["object"] = n->object;
    need["purpose"] = n->purpose;
    if (!n->when.empty()) need["when"] = n->when;
  }
  for (const ParentNeed* n : c.AllParentNeeds()) {
    Json& need = j["parentNeeds"].emplace_back(Json::object());
    need["class"] = n->cls->name;
    need["purpose"] = n->purpose;
  }
  for (const CueUse* u : c.AllCues()) {
    Json& cue = j["cues"].emplace_back(Json::object());
    cue["folder"] = u->folder;
    cue["cue"] = u->cue;
    if (!u->when.empty()) cue["when"] = u->when;
  }
  // Indexed by the number of the trigger's kind, so the order here must follow that enum. Reach
  // compares against these same words, so a word changed here must change there too.
  static constexpr const char* kTriggerKinds[] = {"tap", "drop", "click", "hold", "count"};
  for (const Trigger* t : c.AllTriggers()) {
    Json& trigger = j["triggers"].emplace_back(Json::object());
    trigger["kind"] = kTriggerKinds[static_cast<int>(t->kind)];
    if (!t->tag.empty()) trigger["tag"] = t->tag;
    if (!t->field.empty()) trigger["field"] = t->field;
    if (!t->when.empty()) trigger["when"] = t->when;
  }
  // As with the triggers, the order must follow the enum of effect kinds, and the words are the
  // ones Reach tests for.
  static constexpr const char* kEffectKinds[] = {"play",  "show", "give",     "report",
                                                 "clear", "miss", "oneScreen"};
  for (const Effect* e : c.AllEffects()) {
    Json& effect = j["effects"].emplace_back(Json::object());
    effect["kind"] = kEffectKinds[static_cast<int>(e->kind)];
    effect["on"] = e->on;
    if (!e->what.empty()) effect["what"] = e->what;
    if (!e->when.empty()) effect["when"] = e->when;
    if (e->parent) effect["parent"] = true;
    if (e->once) effect["once"] = true;
  }
  // One fresh instance serves all the fields, inherited ones included. It has to live until the
  // loop is done, since each default is read from an address inside it.
  std::unique_ptr<SceneBehaviour> fresh = c.create ? c.create() : nullptr;
  // Written even when it stays empty, like "methods" below: ClassSection and Switches read them
  // without asking whether they exist.
  Json& fields = j["fields"] = Json::array();
  for (const FieldInfo* f : c.AllFields()) {
    fields.push_back(FieldJson(*f, fresh.get()));
    CollectRecords(f->Type(), records);
  }
  for (const KeyInfo* k : c.AllKeys()) {
    Json& key = j["keys"].emplace_back(Json::object());
    key["name"] = k->name;
    key["form"] = k->form;
    key["doc"] = k->doc;
  }
  j["methods"] = MethodsJson(c);
  return j;
}

// ----- Markdown, from the JSON above. Text is appended piece by piece: g++ 12 at -O3 sees a
// false overlap in "`" + std::string&&.

constexpr const char* kIntro =
    "# Behaviours and components\n\n"
    "Generated by `hitokoma schema --format md`; a test fails when this file is stale. "
    "Every class that content may put on an object, with its designer fields (name, type, "
    "default, editor heading), the keys whose values have a form of their own (a button's "
    "`onClick`, an animator's `states`), and the methods that clip events and button "
    "`onClick` bindings may call. Engine components are authored under their own key of an "
    "object (`\"sprite\": {...}`); the others go in `\"behaviours\": [{\"type\": \"Name\", "
    "...}]`. Any component may also set `\"enabled\": false`.\n\n"
    "Value types: `bool`; `int`; `float`; `string`; `vector2` `[x, y]`; `vector3` `[x, y]` or "
    "`[x, y, z]`; `colour` `[r, g, b]`, `[r, g, b, a]` (0 to 1) or `\"#rrggbb\"`/`"
    "\"#rrggbbaa\"`; `Ref<SceneObject>` `{\"ref\": \"path\"}` or `null`; `Ref<Class>` the same, "
    "to an object that carries that class; `SpriteRef` a sprite name; `SoundClip` a cue name; "
    "`ObjectTemplate` a template file path, `{\"template\": path}` or an inline object; "
    "a `string` marked \"a cue in\" a folder names a sound of that folder, or is empty for "
    "none; "
    "`list<T>` an array; records are objects of their fields.\n";

// The key must be there and hold a string. Callers check optional keys with contains first,
// because looking up a missing key in a const Json is not allowed.
std::string Str(const Json& j, const char* key) {
  return j[key].get<std::string>();
}

// Shared by classes and records, as both get their fields from FieldJson.
void FieldTable(std::string& md, const Json& fields) {
  if (fields.empty()) {
    md += "\nNo designer fields.\n";
    return;
  }
  md += "\n| field | type | default | heading |\n| --- | --- | --- | --- |\n";
  for (const Json& f : fields) {
    // The rules for a field are gathered behind its type in the same column: a "list<int>" with
    // length 3 that is required reads "list<int> (exactly 3) (required)".
    std::string type = Str(f, "type");
    if (f.contains("length")) type += " (exactly " + std::to_string(f["length"].get<int>()) + ")";
    if (f.contains("minLength"))
      type += " (at least " + std::to_string(f["minLength"].get<int>()) + ")";
    if (f.contains("indexes")) type.append(" (numbers each ").append(Str(f, "indexes")).append(")");
    if (f.contains("perIndex")) type.append(" (one per ").append(Str(f, "perIndex")).append(")");
    if (f.contains("indexOf")) type.append(" (a ").append(Str(f, "indexOf")).append(")");
    if (f.contains("required")) type += " (required)";
    if (f.contains("cue")) type.append(" (a cue in ").append(Str(f, "cue")).append("/)");
    // Escaped only once the whole text is put together, so the names added from the rules are
    // covered too.
    md.append("| `").append(Str(f, "name")).append("` | ").append(Cell(type));
    md.append(" | ");
    // dump gives the JSON text, so a string default keeps its quotes and an empty one still shows
    // as "". The cell stays blank for a class that cannot be made.
    if (f.contains("default")) md.append("`").append(Cell(f["default"].dump())).append("`");
    md.append(" | ");
    if (f.contains("heading")) md.append(Cell(Str(f, "heading")));
    md.append(" |\n");
  }
}

void KeyTable(std::string& md, const Json& keys) {
  md += "\n| key | value | what it does |\n| --- | --- | --- |\n";
  for (const Json& k : keys) {
    md.append("| `").append(Str(k, "name")).append("` | `");
    md.append(Cell(Str(k, "form"))).append("` | ");
    md.append(Cell(Str(k, "doc"))).append(" |\n");
  }
}

// "`clear` is set", "`rows[].a` or `rows[].b` is set": a need's switches, any of them.
std::string When(const std::string& when) {
  std::string out;
  // Takes one term per round up to the next "|" or the end. For "a|b" the first bar is at 1,
  // giving `a`; from becomes 2, the next search stops at the size, 3, and adds " or `b`"; from is
  // then 4 and the loop ends. An empty text would still give one empty term, so callers ask for
  // "when" first.
  for (size_t from = 0; from <= when.size();) {
    const size_t bar = std::min(when.find('|', from), when.size());
    out.append(out.empty() ? "`" : " or `").append(when, from, bar - from).append("`");
    from = bar + 1;
  }
  return out + " is set";
}

// What the class asks of its file: to be the one singleton, objects to find, a behaviour on
// its parent, cues to play.
void Demands(std::string& md, const Json& c) {
  if (c.contains("singleton"))
    md +=
        "\nA scene singleton: the main scene holds it on exactly one active object, and no "
        "template holds it.\n";
  // A missing key reads as an empty array here, so a class without needs adds nothing.
  for (const Json& n : c.value("needs", Json::array())) {
    md.append("\nLooks up the active object named \"").append(Str(n, "object"));
    md.append("\" ").append(Str(n, "purpose"));
    if (n.contains("when")) md.append(" when ").append(When(Str(n, "when")));
    md.append(": its file must hold one.\n");
  }
  for (const Json& n : c.value("parentNeeds", Json::array())) {
    md.append("\nTakes the `").append(Str(n, "class")).append("` of its parent object ");
    md.append(Str(n, "purpose")).append(": the parent, in the same file, must carry one.\n");
  }
  // Leaves the whole function, so anything added for classes without cues must go above this line.
  if (!c.contains("cues")) return;
  md += "\nPlays";
  bool first = true;
  for (const Json& u : c["cues"]) {
    md += first ? " " : ", ";
    first = false;
    md.append("\"").append(Str(u, "cue")).append("\" (").append(Str(u, "folder")).append("/");
    if (u.contains("when")) md.append(", when ").append(When(Str(u, "when")));
    md.append(")");
  }
  // The sentence was left open by the loop; its ending agrees with the number of cues.
  md += c["cues"].size() == 1 ? ": the content must have it.\n" : ": the content must have them.\n";
}

// A trigger's or effect's switches: "`oneTapGimmick` is set", "`Gimmick[].gimmickItem` is not
// set" (any row), joined by "or".
std::string Switches(const std::string& when, const Json& c) {
  // Knows only the class's own fields by their full name. A term such as "rows[].n" matches none
  // of them and so reads "is set", even if n is an int.
  auto isInt = [&](const std::string& name) {
    for (const Json& f : c["fields"])
      if (Str(f, "name") == name) return Str(f, "type") == "int";
    return false;
  };
  std::string out;
  for (size_t from = 0; from <= when.size();) {
    const size_t bar = std::min(when.find('|', from), when.size());
    std::string term = when.substr(from, bar - from);
    from = bar + 1;
    const size_t rows = term.find("[].");
    // The "!" stands before the last name, not before the list: in "rows[].!done" the "[]." is at
    // 4, so the name starts at 7 and the "!" is looked for there. Without a list it is looked for
    // at 0.
    const size_t leaf = rows == std::string::npos ? 0 : rows + 3;
    const bool off = term.compare(leaf, 1, "!") == 0;
    // Taken out before the term is looked up or printed. With an int field count,
    // "count|rows[].!done" becomes "`count` is above 0 or `rows[].done` is not set".
    if (off) term.erase(leaf, 1);
    const char* is = off ? "` is not set" : isInt(term) ? "` is above 0" : "` is set";
    out.append(out.empty() ? "`" : " or `").append(term).append(is);
  }
  return out;
}

// How the player sets it off and what it does then, as validate follows them.
void Reach(std::string& md, const Json& c) {
  if (c.contains("triggers")) {
    md += "\nSet off by";
    bool first = true;
    for (const Json& t : c["triggers"]) {
      md += first ? " " : "; ";
      first = false;
      // Each kind reads the keys its sentence needs without a check: tap and hold a tag, click and
      // count a field, drop both. ClassJson leaves out empty ones, so a class description has to
      // fill them in for these kinds.
      const std::string kind = Str(t, "kind");
      if (kind == "tap") {
        md.append("a tap on its object, tagged \"").append(Str(t, "tag")).append("\"");
      } else if (kind == "drop") {
        md.append("an item of `").append(Str(t, "field"));
        md.append("` dropped on its object, tagged \"").append(Str(t, "tag")).append("\"");
      } else if (kind == "click") {
        md.append("a click on a button of `").append(Str(t, "field")).append("`");
      } else if (kind == "hold") {
        md.append("the pointer held on the object named \"").append(Str(t, "tag")).append("\"");
      } else {
        // The last branch takes any kind not named above, which is "count". A new word in
        // kTriggerKinds needs its own branch, or it would be described as this one.
        md.append("as many reports as `").append(Str(t, "field")).append("` says");
      }
      if (t.contains("when")) md.append(", when ").append(Switches(Str(t, "when"), c));
    }
    md += ".\n";
  }
  if (!c.contains("effects")) return;
  md += "\nDoes";
  bool first = true;
  for (const Json& e : c["effects"]) {
    md += first ? " " : "; ";
    first = false;
    // "on" and "kind" are written for every effect, but "what" only when it is not empty; a
    // missing one is read back as empty, which give and report treat as the object itself.
    const std::string on = Str(e, "on"), kind = Str(e, "kind"), what = e.value("what", "");
    // Two values of "on" have wording of their own; any other is printed as a name in code style.
    if (on == Effect::kFires)
      md += "as it fires, ";
    else if (on == Effect::kStarts)
      md += "while live, ";
    else
      md.append("from `").append(on).append("`, ");
    if (kind == "play") {
      md += "plays ";
      // A leading "=" marks the name of a field that holds the state, and is dropped in print:
      // "=openState" gives "the state named in `openState`". Without it the text is the state
      // itself, shown in quotes.
      if (!what.empty() && what[0] == '=')
        md.append("the state named in `").append(what, 1).append("`");
      else
        md.append("\"").append(what).append("\"");
      if (e.contains("parent")) md += " on its parent";
    } else if (kind == "show") {
      md.append("switches on `").append(what).append("`");
    } else if (kind == "give") {
      if (what.empty())
        md += "goes into the inventory";
      else
        md.append("puts `").append(what).append("` into the inventory");
    } else if (kind == "report") {
      if (what.empty())
        md += "counts one towards its parent";
      else
        md.append("counts one towards `").append(what).append("`");
      if (e.contains("once")) md += ", once";
    } else if (kind == "clear") {
      md += "ends the stage in a clear";
    } else if (kind == "miss") {
      md += "ends the stage in a miss";
    } else {
      // What is left is "oneScreen"; as with the triggers, a new effect kind needs a branch before
      // this one.
      md += "keeps the camera on one screen";
    }
    if (e.contains("when")) md.append(" when ").append(Switches(Str(e, "when"), c));
  }
  md += ".\n";
}

// Prints each method as a signature, such as `Open(int) -> bool`. The value of "returns" is not
// read: its presence alone means bool.
void Methods(std::string& md, const Json& methods) {
  if (methods.empty()) return;
  md += "\nMethods:";
  bool first = true;
  for (const Json& m : methods) {
    md += first ? " " : ", ";
    first = false;
    md.append("`").append(Str(m, "name")).append("(");
    if (m.contains("param")) md.append(Str(m, "param"));
    md.append(m.contains("returns") ? ") -> bool`" : ")`");
  }
  md += "\n";
}

// Puts together the section of one class, in a fixed order: the opening line, what it demands of
// its file, how it is reached, then fields, keys and methods. Each helper adds its own blank line
// in front, so a part that has nothing to say leaves no gap.
void ClassSection(std::string& md, const Json& c) {
  md.append("\n### ").append(Str(c, "name")).append("\n\n");
  if (c.contains("key")) md.append("Authored as `\"").append(Str(c, "key")).append("\"`. ");
  if (c.contains("base")) md.append("Extends ").append(Str(c, "base")).append(". ");
  if (c.contains("abstract")) md += "Not placed itself. ";
  // The full stop is added here, so doc texts are written without one.
  if (c.contains("doc")) md.append(Str(c, "doc")).append(".");
  md += "\n";
  Demands(md, c);
  Reach(md, c);
  FieldTable(md, c["fields"]);
  if (c.contains("keys")) KeyTable(md, c["keys"]);
  Methods(md, c["methods"]);
}

}  // namespace

// Classes come first because describing them is what fills the list of records. A record that no
// class field leads to is therefore not in the schema.
Json SchemaJson() {
  Json out = Json::object();
  Json& classes = out["classes"] = Json::array();
  std::vector<const RecordInfo*> records;
  for (const ClassInfo* c : ClassDB::Instance().All()) classes.push_back(ClassJson(*c, records));
  Json& recs = out["records"] = Json::array();
  for (const RecordInfo* r : records) {
    Json& j = recs.emplace_back(Json::object());
    j["name"] = r->name;
    // Each record is made once to read its defaults from, and unlike a class it must have a create
    // function. Records nested in its fields are already in the list, as CollectRecords followed
    // them.
    auto fresh = r->create();
    Json& fields = j["fields"] = Json::array();
    for (const FieldInfo& f : r->fields) fields.push_back(FieldJson(f, fresh.get()));
  }
  return out;
}

// Built from SchemaJson alone, so a fact has to be in the JSON before it can show up in the
// Markdown.
std::string SchemaMarkdown() {
  const Json schema = SchemaJson();
  std::string md = kIntro;
  // Goes over the classes twice, first those with an authored key and then the rest. The order
  // inside each group is that of the JSON.
  for (const bool keyed : {true, false}) {
    md += keyed ? "\n## Components with their own key\n" : "\n## Behaviours\n";
    for (const Json& c : schema["classes"])
      if (c.contains("key") == keyed) ClassSection(md, c);
  }
  // The heading is left out when there are no records.
  if (!schema["records"].empty()) {
    md += "\n## Records (table rows)\n";
    for (const Json& r : schema["records"]) {
      md.append("\n### ").append(Str(r, "name")).append("\n");
      FieldTable(md, r["fields"]);
    }
  }
  return md;
}

}  // namespace hk
