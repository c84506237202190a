#include "cli/journal_command.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/chart_options.h"
#include "cli/journal_command_parts.h"

namespace orvane::cli {
namespace {

using journal_command::Args;
using journal_command::BadArguments;

constexpr const char* kJournalUsage =
    "Usage: orvane-cli journal [--journal PATH] COMMAND [ARGS]\n"
    "\n"
    "Keeps casts with their matter, notes, 用神, 应期 and outcome (应验).\n"
    "\n"
    "  add [chart options] [--note T] [--tag T]... [--use-god G] [--timing T]\n"
    "      [--timing-date D]     save a chart: the chart command's options, or without\n"
    "                            --lines JSON requests on stdin, one a line as chart --batch\n"
    "                            reads them, all saved or none; prints each entry's ID\n"
    "  list [--hexagram NAME|CODE] [--changed] [--moving N] [--from D] [--to D]\n"
    "       [--outcome O] [--tag T] [--text WORDS] [--deleted] [--limit N]   newest first\n"
    "  show ID                   the entry, its chart made again and compared with the kept one\n"
    "  note ID TEXT              replace the notes\n"
    "  verify ID --outcome yes|partly|no|open [--date D] [--text T]\n"
    "  use-god ID LINE|RELATIVE  the 用神 chosen: a line 1-6 or a relative (妻财)\n"
    "  timing ID TEXT [--date D] the 应期 predicted\n"
    "  tag ID TAG...             add tags\n"
    "  delete ID | undelete ID   delete (undoable until purge) or bring back\n"
    "  purge                     remove deleted entries for good\n"
    "  export [--format jsonl|csv]   every entry to stdout (docs/journal.schema.json)\n"
    "  import [--max-line-bytes N] FILE   add the entries of a JSONL export, all or\n"
    "                            nothing; entries whose ID is known already are skipped;\n"
    "                            lines up to N bytes (default 1048576)\n"
    "  backup FILE               a consistent copy of the journal (FILE must not exist)\n"
    "  stats                     entries, verified share, outcomes by hexagram, moving lines\n"
    "  check                     the database's integrity check\n"
    "\n"
    "  --journal PATH            the journal file (default $ORVANE_JOURNAL, else\n"
    "                            $XDG_DATA_HOME/orvane/journal.sqlite3, else\n"
    "                            ~/.local/share/orvane/journal.sqlite3)\n"
    "  --json                    JSON output for list, show, stats and check\n"
    "  --wait SECONDS            how long a change waits while another program (an import)\n"
    "                            writes the journal, saying so on stderr (default 10)\n"
    "  An ID may be shortened to a unique prefix of 4 characters or more.\n"
    "Exit codes: 0 done, 1 I/O or database error, 2 bad arguments or input.\n";

// The chart command's request options, which `add` takes too.
std::set<std::string> RequestOptions() {
  std::set<std::string> names;
  for (const ChartOption& option : ChartOptions()) {
    if (option.batch != BatchKey::kNo) {
      names.emplace(option.row.name);
    }
  }
  return names;
}

const std::set<std::string> kValueOptions = [] {
  std::set<std::string> names = {"journal", "note",        "tag",      "use-god",
                                 "timing",  "timing-date", "hexagram", "moving",
                                 "from",    "to",          "outcome",  "text",
                                 "format",  "limit",       "wait",     "max-line-bytes"};
  names.merge(RequestOptions());
  return names;
}();
const std::set<std::string> kFlagOptions = {"json", "changed", "deleted", "help"};

Args Parse(int argc, char** argv) {
  Args args;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || !arg.starts_with("--") || arg == "-") {
      args.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (kFlagOptions.count(name) != 0 && !value) {
      args.json = args.json || name == "json";
      args.options[name].emplace_back();
      continue;
    }
    if (kValueOptions.count(name) == 0) {
      throw BadArguments{"unknown option" + Quoted(arg)};
    }
    if (!value) {
      if (i + 1 >= argc) {
        throw BadArguments{"option" + Quoted(arg) + " needs a value"};
      }
      value = argv[++i];
    }
    if (!IsValidUtf8(*value)) {
      throw BadArguments{"--" + name + " is not valid UTF-8"};
    }
    args.options[name].push_back(*value);
  }
  for (const std::string& p : args.positional) {
    if (!IsValidUtf8(p)) {
      throw BadArguments{"an argument is not valid UTF-8"};
    }
  }
  return args;
}

// Which options each subcommand takes besides --journal and --help.
void CheckOptions(const std::string& command, const Args& args) {
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      {"add",
       [] {
         std::set<std::string> names = {"note", "tag", "use-god", "timing", "timing-date", "json"};
         names.merge(RequestOptions());
         return names;
       }()},
      {"list",
       {"hexagram", "changed", "moving", "from", "to", "outcome", "tag", "text", "deleted", "limit",
        "json"}},
      {"show", {"json"}},
      {"note", {}},
      {"verify", {"outcome", "date", "text"}},
      {"use-god", {}},
      {"timing", {"date"}},
      {"tag", {}},
      {"delete", {}},
      {"undelete", {}},
      {"purge", {}},
      {"export", {"format"}},
      {"import", {"json", "max-line-bytes"}},
      {"backup", {}},
      {"stats", {"json"}},
      {"check", {"json"}},
  };
  const auto it = kAllowed.find(command);
  if (it == kAllowed.end()) {
    throw BadArguments{"unknown journal command" + Quoted(command)};
  }
  for (const auto& [name, values] : args.options) {
    if (name != "journal" && name != "help" && name != "wait" && it->second.count(name) == 0) {
      throw BadArguments{std::string(command).append(" takes no --").append(name)};
    }
  }
}

void WantPositional(const Args& args, std::size_t least, std::size_t most, const char* shape) {
  const std::size_t n = args.positional.size() - 1;  // the subcommand itself is the first
  if (n < least || n > most) {
    throw BadArguments{std::string("usage: orvane-cli journal ") + shape};
  }
}

// The commands that change one entry.
int RunChange(journal::Journal& j, const std::string& command, const Args& args, Output& out) {
  const auto& p = args.positional;
  if (command == "tag") {
    WantPositional(args, 2, 1000, "tag ID TAG...");
  } else if (command == "note" || command == "use-god" || command == "timing") {
    WantPositional(args, 2, 2, (command + " ID TEXT").c_str());
  } else {
    WantPositional(args, 1, 1, (command + " ID").c_str());
  }
  const std::string id = j.ResolveId(p[1]);
  if (command == "note") {
    j.SetNotes(id, p[2]);
  } else if (command == "use-god") {
    j.SetUseGod(id, p[2]);
  } else if (command == "timing") {
    j.SetTiming(id, p[2], journal_command::DateOption(args, "date"));
  } else if (command == "tag") {
    j.AddTags(id, std::vector<std::string>(p.begin() + 2, p.end()));
  } else if (command == "delete") {
    j.Delete(id);
  } else if (command == "undelete") {
    j.Undelete(id);
  } else if (command == "verify") {
    const auto outcome = args.Get("outcome");
    if (!outcome) {
      throw BadArguments{"verify needs --outcome yes|partly|no|open"};
    }
    j.Verify(id, *outcome, journal_command::DateOption(args, "date"),
             args.Get("text").value_or(""));
  }
  Write(out, id + "\n");
  return 0;
}

int RunSubcommand(journal::Journal& j, const std::string& command, const Args& args, Output& out) {
  if (command == "list") {
    return journal_command::RunList(j, args, out);
  }
  if (command == "show") {
    return journal_command::RunShow(j, args, out);
  }
  if (command == "export") {
    return journal_command::RunExport(j, args, out);
  }
  if (command == "import") {
    return journal_command::RunImport(j, args, out);
  }
  if (command == "stats") {
    return journal_command::RunStats(j, args, out);
  }
  if (command == "purge") {
    WantPositional(args, 0, 0, "purge");
    Write(out, "purged: " + std::to_string(j.Purge()) + "\n");
    return 0;
  }
  if (command == "backup") {
    WantPositional(args, 1, 1, "backup FILE");
    j.Backup(args.positional[1]);
    return 0;
  }
  if (command == "check") {
    const std::string result = j.Check();
    if (args.json) {
      Write(out, result == "ok" ? R"({"integrity":"ok"})"
                                  "\n"
                                : R"({"integrity":"damaged"})"
                                  "\n");
    } else {
      Write(out, result + "\n");
    }
    return result == "ok" ? 0 : 1;
  }
  return RunChange(j, command, args, out);
}

// --wait SECONDS: how long a change waits for another program's write, said on stderr when
// it begins to wait.
void SetWait(journal::Journal& j, const Args& args) {
  double seconds = 10;
  if (const auto value = args.Get("wait")) {
    char* end = nullptr;
    seconds = std::strtod(value->c_str(), &end);
    if (value->empty() || *end != '\0' || !(seconds >= 0 && seconds <= 86400)) {
      throw BadArguments{"--wait takes seconds, 0 to 86400, not" + Quoted(*value)};
    }
  }
  j.SetBusyWait(static_cast<int64_t>(seconds * 1000), [path = j.path(), seconds] {
    std::fprintf(stderr, "orvane-cli: journal: %s is being written by %s; waiting up to %g s\n",
                 path.c_str(), journal::Writer(path).c_str(), seconds);
  });
}

}  // namespace

int RunJournalCommand(int argc, char** argv) {
  Output out;
  try {
    const Args args = Parse(argc, argv);
    if (args.Has("help") || args.positional.empty()) {
      if (args.positional.empty() && !args.Has("help")) {
        return UsageError("journal: missing journal command (add, list, show, ...)");
      }
      Write(out, kJournalUsage);
      return Finish(out, 0);
    }
    const std::string command = args.positional[0];
    CheckOptions(command, args);
    // The chart is made before the file is opened: a bad request leaves no journal behind.
    std::vector<journal::Entry> to_add;
    if (command == "add") {
      WantPositional(args, 0, 0, "add [chart options] (or JSON requests on stdin)");
      to_add = journal_command::EntriesToAdd(args);
    }
    const std::string path = args.Get("journal").value_or(journal::DefaultPath());
    journal::Journal j(path);
    SetWait(j, args);
    if (!to_add.empty()) {
      for (const std::string& id : j.AddAll(to_add)) {
        Write(out, id + "\n");
      }
      return Finish(out, 0);
    }
    return Finish(out, RunSubcommand(j, command, args, out));
  } catch (const BadArguments& e) {
    // An empty message was reported already (by the chart command's reader).
    return e.message.empty() ? 2 : UsageError("journal: " + e.message);
  } catch (const journal::Error& e) {
    std::fprintf(stderr, "orvane-cli: journal: %s\n", e.what());
    return e.kind() == journal::Error::Kind::kInput ? 2 : 1;
  }
}

}  // namespace orvane::cli
