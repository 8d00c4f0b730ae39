// Runs a program as a script would, through the shell, and keeps its status and its output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

// text as one word for the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs program with args after the shell commands in setup (e.g. "ulimit -v 262144; "), with
// standard error kept apart from standard output.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& setup = "") {
  // ctest runs the tests of one program side by side: each process keeps its own error file.
  const std::filesystem::path err = std::filesystem::temp_directory_path() /
                                    ("rigmora-program-run-" + std::to_string(getpid()) + ".err");
  std::string command = setup + "exec " + ShellQuoted(program);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " 2>" + ShellQuoted(err.string());
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
  std::ifstream in(err, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  run.err = text.str();
  std::filesystem::remove(err);
  return run;
}
