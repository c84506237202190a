/*
 * Runs one journal subcommand from command line to exit code. The arguments are parsed first, then
 * any entries to add are built and checked, and only then is the journal opened and given its
 * waiting time. Control passes to RunSubcommand, which answers or hands over to RunChange for
 * edits of a single entry. Results go through one Output that Finish closes, while bad arguments
 * and journal errors travel as exceptions to the handlers at the end, which turn them into a
 * message and an exit code.
 */
#include "cli/journal_command.h"

#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/journal_command_parts.h"

namespace orvane::cli {
namespace {

using journal_command::Args;
using journal_command::BadArguments;

// Throws unless the number of arguments after the subcommand lies within least and most.
// positional must hold at least the subcommand, or the unsigned subtraction wraps round. For "tag
// ID a b" n is 3.
void WantPositional(const Args& args, std::size_t least, std::size_t most, const char* shape) {
  const std::size_t n = args.positional.size() - 1;  // the subcommand itself is the first
  if (n < least || n > most) {
    throw BadArguments{std::string("usage: orvane-cli journal ") + shape};
  }
}

// The commands that change one entry.
int RunChange(journal::Journal& j, const std::string& command, const Args& args, Output& out) {
  // The counts are checked before p[1] and p[2] are read, so those indexes exist for the commands
  // that use them. A new command that takes a text needs its own branch here, or the last one
  // limits it to an ID.
  const auto& p = args.positional;
  if (command == "tag") {
    WantPositional(args, 2, 1000, "tag ID TAG...");
  } else if (command == "note" || command == "use-god" || command == "timing") {
    WantPositional(args, 2, 2, (command + " ID TEXT").c_str());
  } else {
    WantPositional(args, 1, 1, (command + " ID").c_str());
  }
  // Every change below uses the id ResolveId returns, not the text as typed, and that id is also
  // what gets printed.
  const std::string id = j.ResolveId(p[1]);
  if (command == "note") {
    j.SetNotes(id, p[2]);
  } else if (command == "use-god") {
    j.SetUseGod(id, p[2]);
  } else if (command == "timing") {
    j.SetTiming(id, p[2], journal_command::DateOption(args, "date"));
  } else if (command == "tag") {
    // Position 0 is the subcommand and 1 the ID, so the tags start at 2.
    j.AddTags(id, std::vector<std::string>(p.begin() + 2, p.end()));
  } else if (command == "delete") {
    j.Delete(id);
  } else if (command == "undelete") {
    j.Undelete(id);
  } else if (command == "verify") {
    // The outcome has no default, so leaving it out is a usage error; a missing --text is passed
    // on as an empty string.
    const auto outcome = args.Get("outcome");
    if (!outcome) {
      throw BadArguments{"verify needs --outcome yes|partly|no|open"};
    }
    j.Verify(id, *outcome, journal_command::DateOption(args, "date"),
             args.Get("text").value_or(""));
  }
  // Reached only when no call above threw, so a printed id means the change returned normally.
  Write(out, id + "\n");
  return 0;
}

// Gives the exit code a command asks for; the caller passes it to Finish, which may still replace
// it after a failed write. A name not matched here falls through to RunChange.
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
    WantPositional(args, 1, 1, "backup FILE [--force]");
    j.Backup(args.positional[1], args.Has("force"));
    return 0;
  }
  if (command == "check") {
    // Only the exact text "ok" counts as sound. With --json any other result is reduced to
    // "damaged", while the plain form prints it in full; both then exit with 1.
    const std::string result = j.Check();
    if (args.json) {
      Write(out, result == "ok" ? R"({"schema_version":1,"integrity":"ok"})"
                                  "\n"
                                : R"({"schema_version":1,"integrity":"damaged"})"
                                  "\n");
    } else {
      Write(out, result + "\n");
    }
    return result == "ok" ? 0 : 1;
  }
  return RunChange(j, command, args, out);
}

// The commands that only read the journal, and so never create one.
bool IsReading(const std::string& command) {
  return command == "list" || command == "show" || command == "export" || command == "stats" ||
         command == "check" || command == "verify";
}

bool Exists(const std::string& path) {
  struct stat st {};
  // Only ENOENT means absent. After another failure, such as a directory that may not be searched,
  // the path counts as existing, so the journal is opened and the error comes from there.
  return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// --wait SECONDS: how long a change waits for another program's write, said on stderr when
// it begins to wait.
void SetWait(journal::Journal& j, const Args& args) {
  double seconds = 10;
  if (const auto value = args.Get("wait")) {
    char* end = nullptr;
    seconds = std::strtod(value->c_str(), &end);
    // strtod on an empty text stops at the terminator and looks successful, hence the separate
    // test. "10x" leaves end at the x. The range is written as a negated condition so that NaN,
    // which fails every comparison, is refused too.
    if (value->empty() || *end != '\0' || !(seconds >= 0 && seconds <= 86400)) {
      throw BadArguments{"--wait takes seconds, 0 to 86400, not" + Quoted(*value)};
    }
  }
  // Seconds become whole milliseconds, so 1.5 is 1500, and the upper limit gives 86400000. The
  // callback holds its own copies of the path and the seconds, because it can run after this
  // function has returned.
  j.SetBusyWait(static_cast<int64_t>(seconds * 1000), [path = j.path(), seconds] {
    std::fprintf(stderr, "orvane-cli: journal: %s is being written by %s; waiting up to %g s\n",
                 path.c_str(), journal::Writer(path).c_str(), seconds);
  });
}

}  // namespace

int RunJournalCommand(int argc, char** argv) {
  Output out;
  // Declared outside the try because the handlers below need it for the help hint.
  // ParseCommandLine receives it too.
  std::string help_of = "journal";
  try {
    const journal_command::Parsed parsed = journal_command::ParseCommandLine(argc, argv, help_of);
    if (!parsed.run) {
      Write(out, parsed.text);
      return Finish(out, 0);
    }
    const Args& args = parsed.args;
    const std::string command = args.positional[0];
    // The chart is made before the file is opened: a bad request leaves no journal behind.
    std::vector<journal::Entry> to_add;
    if (command == "add") {
      WantPositional(args, 0, 0, "add [chart options] (or JSON requests on stdin)");
      to_add = journal_command::EntriesToAdd(args);
      for (const journal::Entry& entry : to_add) {
        journal::CheckTexts(entry);
        journal::CheckUseGod(entry.use_god);
      }
    }
    const std::string path = args.Get("journal").value_or(journal::DefaultPath());
    // This test must come before the Journal for this path is constructed, since the commands
    // listed in IsReading are not to leave a new file behind.
    if (IsReading(command) && !Exists(path)) {
      // Nothing is created by a command that only reads: a path given that holds nothing is
      // a mistake; the default one before the first save is an empty journal.
      if (args.Has("journal")) {
        std::fprintf(stderr, "orvane-cli: journal: no journal at %s\n",
                     CutArgument(path, path).c_str());
        return 1;
      }
      std::fprintf(stderr, "orvane-cli: journal: no entries yet (nothing saved at %s)\n",
                   path.c_str());
      journal::Journal empty(":memory:");
      return Finish(out, RunSubcommand(empty, command, args, out));
    }
    journal::Journal j(path);
    SetWait(j, args);
    // The whole list goes to AddAll in one call, and ids are written only after it returns; if it
    // throws, none are printed.
    if (!to_add.empty()) {
      for (const std::string& id : j.AddAll(to_add)) {
        Write(out, id + "\n");
      }
      return Finish(out, 0);
    }
    // RunSubcommand runs to its end before Finish is entered, so Finish sees any error its writes
    // recorded.
    return Finish(out, RunSubcommand(j, command, args, out));
  } catch (const BadArguments& e) {
    // An empty message was reported already (by the chart command's reader).
    return e.message.empty() ? kExitUsage : UsageError("journal: " + e.message, help_of);
  } catch (const journal::Error& e) {
    // The message may repeat a path or text from the command line, so long arguments are shortened
    // before it is printed.
    const std::string message = CutArguments(e.what(), argc, argv);
    // Errors of any kind but kInput are not blamed on the arguments: they exit with 1 and give no
    // help hint.
    if (e.kind() != journal::Error::Kind::kInput) {
      std::fprintf(stderr, "orvane-cli: journal: %s\n", message.c_str());
      return kExitIoError;
    }
    // An ID that names no entry is nothing found, as a place no city matches is.
    if (message.starts_with("no entry ") || message.starts_with("no deleted entry ")) {
      std::fprintf(stderr, "orvane-cli: journal: %s\n", message.c_str());
      return kExitNotFound;
    }
    return UsageError("journal: " + message, help_of);
  }
}

}  // namespace orvane::cli
