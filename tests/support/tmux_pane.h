#pragma once

// Whole-program tests in a real terminal: a detached tmux pane, its screen
// read back as text, keys sent to it, its size changed.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

inline std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  pclose(pipe);
  return output;
}

inline bool TmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own per pane, so tests never see each other's panes.
struct Pane {
  std::string socket;

  // Runs shellCommand under sh, then shows its exit status as LUMO-EXIT=N.
  // The command may hold neither kind of quote.
  explicit Pane(const std::string& shellCommand, int columns = 100, int rows = 30)
      : Pane(columns, rows, "sh -c 'trap : INT; " + shellCommand + "; echo LUMO-EXIT=\\$?; sleep 600'") {}

  // Runs paneCommand as it is.
  Pane(int columns, int rows, const std::string& paneCommand) {
    static int counter = 0;
    socket = "lumo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string command = "TERM=xterm-256color tmux -L " + socket + " new-session -d -x " + std::to_string(columns) +
                          " -y " + std::to_string(rows) + " -s main \"" + paneCommand + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  ~Pane() { std::system(("tmux -L " + socket + " kill-server >/dev/null 2>&1").c_str()); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  std::string Screen() const { return Capture("tmux -L " + socket + " capture-pane -p -t main"); }
  std::string Query(const std::string& format) const {
    return Capture("tmux -L " + socket + " display-message -p -t main '" + format + "'");
  }
  void SendKeys(const std::string& keys) const {
    std::system(("tmux -L " + socket + " send-keys -t main " + keys).c_str());
  }
  void Resize(int columns, int rows) const {
    std::string command = "tmux -L " + socket + " resize-window -t main -x " + std::to_string(columns) + " -y " +
                          std::to_string(rows);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The process id of the pane's first process's child (the program that a
  // shell in the pane runs), or empty.
  std::string ChildProcess() const {
    std::string shell = Query("#{pane_pid}");
    shell.erase(shell.find_last_not_of("\n") + 1);
    std::string child = Capture("pgrep -P " + shell);
    child.erase(child.find_first_of("\n") == std::string::npos ? child.size() : child.find_first_of("\n"));
    return child;
  }

  // Waits until the screen shows text; returns the screen.
  std::string WaitFor(const std::string& text, int seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string screen;
    while (std::chrono::steady_clock::now() < deadline) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) return screen;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "timed out waiting for \"" << text << "\"; screen:\n" << screen;
    return screen;
  }

  // Waits until a query gives answer (with its line end); false on time-out.
  bool WaitForQuery(const std::string& format, const std::string& answer, int seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Query(format) == answer) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void ExpectUsableTerminal() const {
    EXPECT_EQ(Query("#{cursor_flag}"), "1\n") << "cursor hidden after the run";
    EXPECT_EQ(Query("#{alternate_on}"), "0\n") << "still on the alternate screen";
  }
};
