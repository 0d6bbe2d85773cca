// A helper program that a test starts with its standard input and output on pipes, to play
// a second program beside the test. Include only from tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace wv::testing {

struct ChildProgram {
  pid_t pid = -1;
  int input = -1;   // its standard input (closing it tells it to end)
  int output = -1;  // its standard output

  static ChildProgram Start(const std::vector<std::string>& words) {
    ChildProgram program;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return program;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&program.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    program.input = in[1];
    program.output = out[0];
    return program;
  }

  // One line of its output ("" when it ended or said nothing within the patience).
  std::string ReadLine(int patienceMs = 20000) {
    std::string line;
    char c;
    while (true) {
      pollfd ready{output, POLLIN, 0};
      if (poll(&ready, 1, patienceMs) <= 0 || read(output, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  // Sends one line and answers the line it prints back.
  std::string Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (write(input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return ReadLine();
  }

  int Wait() {
    if (input >= 0) close(input);
    input = -1;
    int status = -1;
    waitpid(pid, &status, 0);
    close(output);
    return status;
  }
};

// Ends a program still running when the scope ends (a failed assertion returns early), so that
// no helper outlives its test holding the test's output open for the test runner.
struct ChildProgramGuard {
  ChildProgram& program;
  ~ChildProgramGuard() {
    if (program.pid > 0 && waitpid(program.pid, nullptr, WNOHANG) == 0) {
      kill(program.pid, SIGKILL);
      program.Wait();
    }
  }
};

}  // namespace wv::testing
