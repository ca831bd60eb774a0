/*
 * Runs child programs with their standard output tied to a pipe and turns what they write into
 * values the tests can compare. Each start goes through runProcess: runAsNobody and runQx extend
 * its argument list, and runDump splits the output at a marker line into messages and settings.
 * runOptionCases starts a new process for each table row, so rows share no state.
 */
#include "ProcessRunner.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

std::vector<std::string> RunResult::lines() const
{
  std::vector<std::string> result;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    result.push_back(line);
  return result;
}

RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& workingDirectory)
{
  RunResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these in the order added, so the write end must be duplicated onto
  // descriptor 1 before it is closed. Standard error is not redirected and stays out of the
  // result.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    environment.push_back(*e);
  environment.insert(environment.end(), env.begin(), env.end());
  // The pointers aim into the strings of environment, which must not change before the spawn.
  std::vector<char*> envp;
  for (std::string& e : environment)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args)
    argp.push_back(a.data());
  argp.push_back(nullptr);

  pid_t pid = 0;
  // The p variant searches PATH for a name without a slash, as setpriv needs. argv must hold at
  // least the program.
  const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds the write end, read would not report end of file.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return result;
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.out.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  // Waiting comes after draining: a child that fills the pipe would otherwise block while the
  // parent waits for it.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status))
    result.exitStatus = WEXITSTATUS(status);
  return result;
}

RunResult runAsNobody(const std::vector<std::string>& argv, const std::string& workingDirectory)
{
  std::vector<std::string> full = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  full.insert(full.end(), argv.begin(), argv.end());
  return runProcess(full, {}, workingDirectory);
}

RunResult runQx(const std::vector<std::string>& args, const std::string& workingDirectory)
{
  std::vector<std::string> argv = {QX_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {}, workingDirectory);
}

Dump runDump(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
  std::vector<std::string> argv = {QX_SETTINGS_DUMP};
  argv.insert(argv.end(), args.begin(), args.end());
  const RunResult run = runProcess(argv, env);
  EXPECT_EQ(run.exitStatus, 0);
  Dump dump;
  bool inSettings = false;
  for (const std::string& line : run.lines()) {
    if (line == "=== settings ===") {
      inSettings = true;
      continue;
    }
    if (!inSettings) {
      dump.messages.push_back(line);
      continue;
    }
    // The first equals sign splits, so GetLayoutName=a=b gives the value a=b; a line without one
    // becomes a name with an empty value.
    const size_t equals = line.find('=');
    dump.settings.emplace(line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1));
  }
  EXPECT_TRUE(inSettings) << run.out;
  return dump;
}

std::string Dump::get(const std::string& name) const
{
  const auto it = settings.find(name);
  EXPECT_NE(it, settings.end()) << "no setting " << name;
  return it == settings.end() ? std::string() : it->second;
}

TempDir::TempDir()
{
  char pattern[] = "/tmp/qx_params_XXXXXX";
  const char* made = mkdtemp(pattern);
  // The destructor spares /tmp, so this fallback cannot delete the shared directory.
  path = made ? made : "/tmp";
  // mkdtemp creates the directory for its owner alone; the user nobody must be able to write there
  // too.
  chmod(path.c_str(), 0777);
}

TempDir::~TempDir()
{
  std::error_code ignored;
  if (path != "/tmp")
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::file(const std::string& name, const std::string& content) const
{
  const std::string full = path + "/" + name;
  std::ofstream(full, std::ios::binary) << content;
  return full;
}

void runOptionCases(const std::vector<OptionCase>& cases)
{
  for (const OptionCase& c : cases) {
    std::vector<std::string> args = {"in.dwg", "o.svg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string shown;
    for (const auto& a : c.options)
      shown += a + " ";
    const Dump dump = runDump(args);
    for (const auto& [name, value] : c.settings)
      EXPECT_EQ(dump.get(name), value) << name << " after " << shown;
    // The whole list is compared: a row without messages requires that parsing prints nothing.
    EXPECT_EQ(dump.messages, c.messages) << shown;
  }
}
