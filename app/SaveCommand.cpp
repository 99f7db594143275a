// `hitokoma save`: decrypt, encrypt, show and new.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.hpp"
#include "engine/base/EventLog.hpp"
#include "save/SaveData.hpp"
#include "save/SaveFile.hpp"
#include "save/StringEncryptor.hpp"

namespace hk::app {

namespace {

constexpr const char* kHelp =
    "usage: hitokoma save <command> [FILE] [--out FILE] [--force]\n"
    "\n"
    "commands:\n"
    "  decrypt FILE   print the JSON text inside the save file FILE\n"
    "  encrypt FILE   turn the JSON record in FILE into save-file text (written in the\n"
    "                 game's own compact form; members it lacks take a new record's values)\n"
    "  show FILE      print the cleared stages (numbered from 0), completion and sample entries\n"
    "  new            a new record's save-file text\n"
    "\n"
    "options:\n"
    "  --out FILE     write the result to FILE (atomically) instead of standard output\n"
    "  --force        let --out replace an existing file\n"
    "  --help         print this help\n"
    "\n"
    "Standard output gets the text exactly, plus a newline only when it is a terminal.\n"
    "The cipher uses the build's password and salt, or HITOKOMA_SAVE_PASSWORD and\n"
    "HITOKOMA_SAVE_SALT when they are set. Exit code 0: done; 1: FILE could not be read,\n"
    "decoded, decrypted or parsed, or the output could not be written; 2: bad usage.\n";

// Problems are collected in errors instead of ending the parse, so one run can report them
// together.
struct Args {
  std::string command;
  std::vector<std::string> files;
  std::optional<std::string> out;
  bool force = false;
  bool help = false;
  std::vector<std::string> errors;
};

// The first word that is no option is the command and later ones are files, with options allowed
// anywhere between. A lone "-" counts as a plain word. --out takes the next word whatever it looks
// like, and a repeated --out keeps the last name.
Args ParseArgs(int argc, char** argv, int first) {
  Args a;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--force") {
      a.force = true;
    } else if (arg == "--out") {
      if (i + 1 >= argc) {
        a.errors.push_back("--out needs a file name");
      } else {
        a.out = argv[++i];
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      a.errors.push_back("unknown option \"" + arg + "\"");
    } else if (a.command.empty()) {
      a.command = arg;
    } else {
      a.files.push_back(arg);
    }
  }
  return a;
}

// Expects arguments that SaveCommand has already checked: a known command, and exactly one file
// for all but new. Each command method returns the process exit code.
class Command {
 public:
  explicit Command(const Args& a) : args_(a), name_("hitokoma save " + a.command) {}

  int Run() {
    if (args_.command == "decrypt") return Decrypt();
    if (args_.command == "encrypt") return Encrypt();
    if (args_.command == "show") return Show();
    // Reached for whatever the tests above did not match, which is only "new" once SaveCommand has
    // rejected unknown commands.
    return New();
  }

 private:
  // Returns the exit code so that callers can report and leave in one statement. Messages go to
  // stderr, keeping standard output for the result.
  int Fail(const std::string& what, const Error& why) {
    std::fprintf(stderr, "%s: %s: %s\n", name_.c_str(), what.c_str(), SaveMessage(why).c_str());
    return 1;
  }

  // The progress is good; only the sample entries were replaced.
  void WarnSample(const Error& why, const char* outcome) {
    std::fprintf(stderr, "%s: %s: %s; %s\n", name_.c_str(), File().c_str(),
                 SaveMessage(why).c_str(), outcome);
  }

  // front() needs a non-empty list, so New must not call this.
  const std::string& File() const { return args_.files.front(); }

  // An empty optional means the error has already been printed; callers just return 1.
  std::optional<std::string> ReadInput() {
    auto text = SaveFile::Read(File());
    if (!text.Ok()) {
      Fail(File(), text.Error());
      return std::nullopt;
    }
    return std::move(text.Value());
  }

  int Emit(const std::string& text) {
    if (args_.out) {
      const std::filesystem::path out = *args_.out;
      std::error_code ec;
      // symlink_status does not follow links, so a dangling link counts as an existing file. A
      // path whose status cannot be read is refused as well, because only a definite not_found
      // passes.
      if (!args_.force && std::filesystem::symlink_status(out, ec).type() !=
                              std::filesystem::file_type::not_found) {
        std::fprintf(stderr, "%s: %s exists; add --force to replace it\n", name_.c_str(),
                     out.c_str());
        return 1;
      }
      if (const Status written = SaveFile::WriteAtomically(out, text); !written.Ok())
        return Fail(*args_.out, written.Error());
      return 0;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (::isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
    // Output is buffered, so a full disk or a closed pipe may show up only at the flush; without
    // this test the command would report success for lost text.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "%s: cannot write to standard output\n", name_.c_str());
      return 1;
    }
    return 0;
  }

  // The decrypted text is printed as it is, without being parsed as a record, so this also works
  // on a file whose JSON FromJson would reject.
  int Decrypt() {
    auto text = ReadInput();
    if (!text) return 1;
    auto json = StringEncryptor::Decrypt(*text);
    if (!json.Ok()) return Fail(File(), json.Error());
    return Emit(json.Value());
  }

  // The input goes through a SaveData record and out again instead of being encrypted directly, so
  // its spacing is not kept. Bad sample entries cause a warning and the exit code stays 0; other
  // parse errors stop here before anything is written.
  int Encrypt() {
    auto text = ReadInput();
    if (!text) return 1;
    auto parsed = SaveData::FromJson(*text);
    if (!parsed.Ok()) return Fail(File(), parsed.Error());
    if (const auto& sample = parsed.Value().sampleProblem)
      WarnSample(*sample, "a new record's sample entries are written");
    auto saved = StringEncryptor::Encrypt(parsed.Value().record.ToJson());
    if (!saved.Ok()) return Fail(File(), saved.Error());
    return Emit(saved.Value());
  }

  int New() {
    auto saved = StringEncryptor::Encrypt(SaveData().ToJson());
    // There is no input file to name, so the message uses a label in place of File().
    if (!saved.Ok()) return Fail("new record", saved.Error());
    return Emit(saved.Value());
  }

  // Decrypts and parses like the game's record, then builds the whole report before printing it,
  // so a failure leaves standard output empty.
  int Show() {
    auto text = ReadInput();
    if (!text) return 1;
    auto json = StringEncryptor::Decrypt(*text);
    if (!json.Ok()) return Fail(File(), json.Error());
    auto parsed = SaveData::FromJson(json.Value());
    if (!parsed.Ok()) return Fail(File(), parsed.Error());
    if (const auto& sample = parsed.Value().sampleProblem)
      WarnSample(*sample, "the sample shown is a new record's, as the game would use");
    const SaveData& r = parsed.Value().record;
    std::size_t cleared = 0;
    for (bool b : r.stageClear) cleared += b ? 1 : 0;
    std::string out = "file: " + File() + "\n";
    out += "cleared: " + std::to_string(cleared) + " of " + std::to_string(r.stageClear.size());
    // With no stage cleared, Ranges would return an empty string, so the brackets are left out.
    if (cleared > 0) out += " (stages " + Ranges(r.stageClear) + ")";
    out += "\ncompleted: ";
    out += r.clear ? "yes" : "no";
    out += "\nsample: {";
    bool first = true;
    for (const auto& [key, value] : r.SampleDict) {
      if (!first) out += ',';
      first = false;
      EventLog::AppendJsonString(out, key);
      out += ':' + std::to_string(value);
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
  }

  // "0-2, 5, 7-9"
  static std::string Ranges(const std::vector<bool>& flags) {
    // Each pass takes one run of set flags. For 1,1,1,0,0,1 the first run has i = 0 and j = 2 and
    // gives "0-2"; the last has i = j = 5 and gives "5", for "0-2, 5" in all.
    std::string s;
    for (std::size_t i = 0; i < flags.size(); ++i) {
      if (!flags[i]) continue;
      std::size_t j = i;
      while (j + 1 < flags.size() && flags[j + 1]) ++j;
      if (!s.empty()) s += ", ";
      s += std::to_string(i);
      if (j > i) s += "-" + std::to_string(j);
      // Continues from the run's last flag; the loop's own ++i then steps past it.
      i = j;
    }
    return s;
  }

  // A reference, so the Args must outlive the command; SaveCommand keeps them in a local.
  const Args& args_;
  std::string name_;
};

}  // namespace

// Help wins over any usage error and returns 0. Otherwise every check runs before the command
// does, so with bad usage no file is read or written.
int SaveCommand(int argc, char** argv, int first) {
  Args a = ParseArgs(argc, argv, first);
  if (a.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  const bool known =
      a.command == "decrypt" || a.command == "encrypt" || a.command == "show" || a.command == "new";
  if (a.command.empty()) {
    a.errors.push_back("which command? (decrypt, encrypt, show or new)");
  } else if (!known) {
    a.errors.push_back("unknown command \"" + a.command + "\"");
  } else if (a.command == "new") {
    if (!a.files.empty()) a.errors.push_back("new takes no FILE; write it with --out FILE");
  } else if (a.files.size() != 1) {
    // This check is what makes File() valid for decrypt, encrypt and show.
    a.errors.push_back(a.command + " takes one FILE");
  }
  if (a.command == "show" && a.out) a.errors.push_back("show prints to standard output only");
  if (a.force && !a.out) a.errors.push_back("--force goes with --out");
  if (!a.errors.empty()) {
    for (const auto& e : a.errors)
      std::fprintf(stderr, "hitokoma save: %s (see hitokoma save --help)\n", e.c_str());
    return 2;
  }
  return Command(a).Run();
}

}  // namespace hk::app
