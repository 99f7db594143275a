// `hitokoma validate` and `hitokoma schema`.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "app/Commands.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "app/StageChecks.hpp"
#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/Schema.hpp"

namespace hk::app {

// Two subcommands that work on the classes the engine and the game register: one checks a content
// folder against them, the other prints or writes their description. Both go the same way: take
// the options, stop with 2 when any was wrong, register engine classes and then game classes, and
// only then load or describe. Results go to stdout and complaints or summaries to stderr, so the
// output can be piped without them.
int ValidateCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::puts(
        "usage: hitokoma validate [--content DIR]\n"
        "  Loads every scene, template, clip, sprite and sound of the content folder and\n"
        "  prints every problem, one per line: file: JSON path: what is wrong.\n"
        "  Exits 1 when there is any. Lines with \"warning:\" are likely mistakes that may be\n"
        "  meant (an item no gimmick takes, a decoy): they do not fail.");
    return 0;
  }
  const std::string dir = opts.Take("--content").value_or(DefaultContentDir().string());
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma validate: %s\n", e.c_str());
    return 2;
  }
  // With an error_code, is_directory answers false for a missing or unreadable path instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "hitokoma validate: %s is not a folder\n", dir.c_str());
    return 2;
  }
  RegisterEngineClasses();
  RegisterGameClasses();
  Content content(dir);
  content.LoadAll();
  // As `hitokoma run` would: a missing main.json is a problem of its own, and so is a main
  // scene that the game could not start on.
  content.MainScene("main.json");
  // Runs before Problems() is read, so that whatever it adds to the content is printed and counted
  // below.
  CheckStages(content);
  // A set, so a file with several problems counts once: three problems, two of them in one file,
  // end as "3 problems in 2 files".
  std::set<std::string> files;
  for (const auto& p : content.Problems()) {
    std::printf("%s\n", p.Text().c_str());
    files.insert(p.file);
  }
  // Wrapped as a ContentProblem to get the same line layout. Warnings are printed even when there
  // are problems, and never change the exit code.
  for (const auto& w : content.Warnings())
    std::printf("%s\n", ContentProblem{w.file, w.where, "warning: " + w.message}.Text().c_str());
  if (!content.Ok()) {
    std::fprintf(stderr, "hitokoma validate: %zu problem%s in %zu file%s\n",
                 content.Problems().size(), content.Problems().size() == 1 ? "" : "s", files.size(),
                 files.size() == 1 ? "" : "s");
    return 1;
  }
  const size_t warnings = content.Warnings().size();
  if (warnings)
    std::fprintf(stderr, "hitokoma validate: %s is fine, with %zu warning%s\n", dir.c_str(),
                 warnings, warnings == 1 ? "" : "s");
  else
    std::fprintf(stderr, "hitokoma validate: %s is fine\n", dir.c_str());
  return 0;
}

// The format decides where the result goes: md and json to stdout, json-schema to files under
// --out.
int SchemaCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::puts(
        "usage: hitokoma schema [--format md|json]\n"
        "       hitokoma schema --format json-schema --out DIR\n"
        "  Every behaviour and component with its designer fields (name, type, default,\n"
        "  editor heading) and the methods clip events and buttons may call.\n"
        "  docs/behaviours.md is this command's md output. json-schema writes a JSON Schema\n"
        "  of each kind of content file into DIR (scene, object, clip, sprite), for editors;\n"
        "  schemas/ is this output.");
    return 0;
  }
  const std::string format = opts.Take("--format").value_or("md");
  const std::optional<std::string> out = opts.Take("--out");
  // At most one of these errors is added, the first that fits. A lone --out DIR reaches the last
  // branch, since format is then "md".
  if (format != "md" && format != "json" && format != "json-schema")
    opts.Error("--format: \"" + format + "\" is not md, json or json-schema");
  else if (format == "json-schema" && !out)
    opts.Error("--format json-schema needs --out DIR");
  else if (format != "json-schema" && out)
    opts.Error("--out is for --format json-schema");
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma schema: %s\n", e.c_str());
    return 2;
  }
  RegisterEngineClasses();
  RegisterGameClasses();
  if (format == "json-schema") {
    // Not tested here: if the folder could not be made, opening the first file in it fails and is
    // reported below.
    std::error_code ec;
    std::filesystem::create_directories(*out, ec);
    for (const auto& [name, schema] : JsonSchemaFiles()) {
      const std::filesystem::path file = std::filesystem::path(*out) / name;
      // Binary keeps "\n" as one byte on every platform, so the files come out the same.
      std::ofstream f(file, std::ios::binary);
      f << schema.dump(2) << "\n";
      // Flushing first brings out buffered write errors; a failed open shows here too. Files
      // written before the failure stay.
      if (!f.flush()) {
        std::fprintf(stderr, "hitokoma schema: %s: cannot write the file\n", file.c_str());
        return 1;
      }
    }
  } else if (format == "json") {
    std::printf("%s\n", SchemaJson().dump(2).c_str());
  } else {
    // fputs adds no newline and does not read a % in the text as a format.
    std::fputs(SchemaMarkdown().c_str(), stdout);
  }
  return 0;
}

}  // namespace hk::app
