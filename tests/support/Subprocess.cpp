// SPDX-License-Identifier: MIT
#include "Subprocess.h"

#include "FileBytes.h"
#include "TempDir.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs one program to its end through posix_spawn and gathers its exit status and output. The
// child writes to files, not pipes, so a long output cannot block it while the parent sits in
// waitpid. They are read once the child has ended, before the scratch folder goes.
extern char** environ;

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, StandardOutput out,
                      const std::string& outFile) {
  TempDir scratch;
  const std::string outPath = out == StandardOutput::File ? outFile : scratch.File("stdout");
  const std::string errPath = scratch.File("stderr");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<char*> argv;
  // By convention argv[0] is the program; the pointers borrow strings that outlive the spawn, and
  // a null ends the list.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error("cannot run " + program);
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }

  ProgramRun run;
  // A child killed by a signal has no exit status and gives -1.
  run.Status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  if (out == StandardOutput::Captured) run.Out = ReadWholeFile(outPath);
  run.Err = ReadWholeFile(errPath);
  return run;
}
