// Runs orvane-cli as a child process and captures what it writes: the one runner of every CLI
// test. Needs ORVANE_CLI_PATH, the built program.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::testing {

struct CliResult {
  int exit_code = -1;  // 128 + the signal when one ended it
  std::string out;
  std::string err;
};

// Where the program's standard output goes.
enum class CliStdout {
  kCapture,
  kDevFull,     // every write fails with ENOSPC
  kClosedPipe,  // a pipe whose reader has gone, with SIGPIPE ignored: writes fail with EPIPE
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs with stdin opened from `stdin_path` (a file, or "/" for a stdin whose reads fail).
inline CliResult RunCliFrom(const std::string& stdin_path, const std::vector<std::string>& args,
                            CliStdout stdout_to = CliStdout::kCapture) {
  char dir_template[] = "/tmp/orvane-cli-test-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string out_path = dir + "/out", err_path = dir + "/err";
  const std::string& in_path = stdin_path;

  std::vector<std::string> argv_storage = {ORVANE_CLI_PATH};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv_storage.size() + 1);
  for (auto& a : argv_storage) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  switch (stdout_to) {
    case CliStdout::kCapture:
      posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      break;
    case CliStdout::kDevFull:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case CliStdout::kClosedPipe:
      if (pipe(pipe_fds) != 0) {
        std::abort();
      }
      close(pipe_fds[0]);
      posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // An ignored signal stays ignored across exec, as it does under a shell's `trap '' PIPE`.
  const auto previous_pipe_action =
      std::signal(SIGPIPE, stdout_to == CliStdout::kClosedPipe ? SIG_IGN : SIG_DFL);
  pid_t pid = 0;
  CliResult result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::signal(SIGPIPE, previous_pipe_action);
  if (pipe_fds[1] >= 0) {
    close(pipe_fds[1]);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadWholeFile(out_path);
  result.err = ReadWholeFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  rmdir(dir.c_str());
  return result;
}

// `stdin_text` is fed through a file, so large inputs need no pipe juggling.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& stdin_text = "",
                        CliStdout stdout_to = CliStdout::kCapture) {
  char dir_template[] = "/tmp/orvane-cli-in-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string in_path = dir + "/in";
  std::ofstream(in_path, std::ios::binary) << stdin_text;
  CliResult result = RunCliFrom(in_path, args, stdout_to);
  std::remove(in_path.c_str());
  rmdir(dir.c_str());
  return result;
}

}  // namespace orvane::testing
