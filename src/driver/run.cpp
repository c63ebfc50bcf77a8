#include "driver/run.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "bsp/bsp_stats.h"
#include "common/paths.h"
#include "console/console.h"
#include "console/display.h"
#include "console/markup.h"
#include "console/terminal.h"
#include "driver/face_loop_on_display.h"
#include "driver/log_path.h"
#include "driver/map_job.h"
#include "driver/seer.h"

namespace {

const char kLogRule[] = "-------------------------------------------\n";

// Room for the longest name plus ".bsp" (or ".log") and the zero byte.
constexpr size_t kPathCapacity = 1024;
constexpr size_t kLongestFileArgument = kPathCapacity - 5;

constexpr int kFailureStatus = 1;
constexpr int kInterruptStatus = 255;

class Run {
 public:
  Run(const RunSettings& settings, RunEnvironment& environment)
      : settings_(settings),
        environment_(environment),
        display_(console_, TimeOf(environment), *environment.interrupt) {
    console_.AttachMirror(environment.terminal);
    shownOnTerminal_ = environment.terminal != nullptr;
    display_.SetPauseMilliseconds(environment.pauseMilliseconds);
  }

  int Execute(const char* fileArgument) {
    Status status;
    try {
      status = LightNamedMap(fileArgument);
    } catch (const std::bad_alloc&) {
      // Nothing on this path may need memory: the message is a fixed text,
      // and the end of the run below allocates nothing.
      status = Status::OutOfMemory();
    }
    if (status.interrupted()) return EndInterrupted();
    if (!status.ok()) return EndWithError(status.text());
    return EndWithSuccess();
  }

  // How many warnings and notes the run gave, what among them the map maker
  // must act on, and where to read them: one line on standard error, which
  // carries nothing else of a successful run, so that a batch of maps tells
  // which ones to look at. In a terminal the lines themselves follow, as
  // the display that showed them is gone. Allocates nothing, as it may
  // follow a run that ran out of memory.
  void PrintSummary() {
    const int32_t warnings = display_.pauseCount();  // each warning ends with its pause
    const int32_t notes = display_.noteCount();
    if (warnings == 0 && notes == 0) return;
    std::FILE* errors = environment_.errors;
    std::fputs("lumo: ", errors);
    if (warnings > 0) std::fprintf(errors, "%d warning%s", warnings, warnings == 1 ? "" : "s");
    if (warnings > 0 && notes > 0) std::fputs(" and ", errors);
    if (notes > 0) std::fprintf(errors, "%d note%s", notes, notes == 1 ? "" : "s");
    PrintFindings(errors);
    if (!logPath_.empty()) std::fprintf(errors, "; see %s", logPath_.c_str());
    std::fputs("\n", errors);
    if (shownOnTerminal_) PrintKeptLines(errors);
    std::fflush(errors);
  }

 private:
  // After the counts, what the notes after the lighting found.
  void PrintFindings(std::FILE* errors) const {
    if (!job_) return;
    const MapFindings& found = job_->findings;
    const char* separator = ": ";
    if (found.dark) {
      std::fprintf(errors, "%sthe map is dark", separator);
      separator = ", ";
    }
    if (found.keysOnlyModern > 0) {
      std::fprintf(errors, "%s%d key%s only -modern reads", separator, found.keysOnlyModern,
                   found.keysOnlyModern == 1 ? "" : "s");
      separator = ", ";
    }
    if (found.keysUnread > 0) {
      std::fprintf(errors, "%s%d key%s lumo does not read", separator, found.keysUnread,
                   found.keysUnread == 1 ? "" : "s");
    }
  }

  void PrintKeptLines(std::FILE* errors) const {
    const KeptLines& kept = display_.keptLines();
    for (int32_t k = 0; k < kept.keptCount(); ++k) {
      // As the log has it: a line end inside the text is none of the line's.
      for (const char* c = kept.line(k); *c != 0; ++c) {
        if (*c >= 32 && *c <= 126) std::fputc(*c, errors);
      }
      std::fputc('\n', errors);
    }
    if (kept.count() > kept.keptCount()) {
      std::fprintf(errors, "... and %d more", kept.count() - kept.keptCount());
      if (!logPath_.empty()) std::fprintf(errors, "; see %s", logPath_.c_str());
      std::fputc('\n', errors);
    }
  }

  static DisplayTime TimeOf(const RunEnvironment& environment) {
    DisplayTime time = SystemDisplayTime();
    if (environment.sleep) time.sleep = environment.sleep;
    return time;
  }

  // The map the command line names, as the run shows it: its path and its
  // log, then its lighting from load to save, up to the average light level.
  Status LightNamedMap(const char* fileArgument) {
    if (Status s = display_.SetupScreen(); !s.ok()) return s;
    display_.ShowTitle();

    size_t argumentLength = std::strlen(fileArgument);
    if (argumentLength > kLongestFileArgument) {
      return Status::Error("File name too long (%zu characters; at most %zu)", argumentLength,
                           kLongestFileArgument);
    }
    std::memcpy(bspPath_, fileArgument, argumentLength + 1);
    AppendExtensionIfMissing(bspPath_, ".bsp");
    const std::string logPath = LogPathBeside(bspPath_, environment_.disk);

    // A log that cannot be opened is no failure: the run goes on without one.
    // A map that cannot be opened (a mistyped name, a folder) begins no log
    // of its own, which would stay behind as a stray file; a log kept from
    // earlier runs still tells where this one stopped.
    if (!logPath.empty()) {
      Disk& disk = environment_.disk;
      log_ = disk.IsReadableFile(bspPath_) ? disk.OpenForAppending(logPath) : disk.OpenExistingForAppending(logPath);
    }
    if (log_) {
      logPath_ = logPath;
      log_->Append("\n");
      log_->Append(kLogRule);
      log_->Append("*** BEGIN LUMO ***\n\n");
      log_->Flush();
    }
    display_.SetLog(log_.get());
    display_.ShowMapName(bspPath_);

    // Every light distance is multiplied by the scale: at 0, below 0 or not a
    // number, each light would seem to lie on or behind every face, and the
    // run would replace the map's lighting with darkness.
    const float distanceScale = settings_.lighting.distanceScale;
    if (!(distanceScale > 0) || !std::isfinite(distanceScale)) {
      return Status::Error("Bad distance scale %g (-dist needs a positive number)",
                           static_cast<double>(distanceScale));
    }

    job_ = std::make_unique<MapJob>();
    const BspData& bsp = *job_->bsp;
    display_.SetTableFigures([&bsp](std::vector<TableFigure>& figures) { TableFiguresOf(bsp, figures); });
    FaceLoopOnDisplay faceLoop(display_);
    if (Status s = LightWholeMap(bspPath_, settings_.lighting, settings_.threads, *environment_.interrupt, environment_.disk, display_,
                                 faceLoop, *job_);
        !s.ok()) {
      return s;
    }

    // A map without faces has no average; report 0 instead of dividing by zero.
    long average = bsp.faceCount > 0 ? static_cast<long>(job_->statistics.brightnessTotal / bsp.faceCount) : 0;
    return display_.PrintMessage("Average light level: %ld of 255", average);
  }

  int EndWithSuccess() {
    int elapsed = display_.ElapsedAtLastClock();
    int hours = elapsed / 3600;
    int minutes = (elapsed / 60) % 60;
    int seconds = elapsed % 60;
    char completed[80];
    std::snprintf(completed, sizeof completed, "Lumo completed successfully.  Elapsed time: %02d:%02d:%02d\n", hours,
                  minutes, seconds);
    if (log_) {
      log_->Append("\n");
      log_->Append(completed);
      log_->Append(kLogRule);
      log_->Append("\n");
      CloseLog();
    }

    RestoreScreen();
    std::FILE* output = environment_.output;
    std::fputs(completed, output);
    std::fflush(output);
    PrintSummary();
    if (!settings_.runSeer) return 0;

    std::fprintf(output, "Running seer...\n");
    std::fflush(output);
    ReplaceProcessWithSeer(bspPath_, settings_.seerFast);
    return 0;
  }

  int EndWithError(const char* message) {
    if (log_) {
      LogMarkup(*log_, "%s", "");
      LogMarkup(*log_, "%s", "*** Error ***");
      LogMarkupAndText(*log_, "", message);  // it may name the map, or hold text from it
      log_->Append(kLogRule);
      log_->Append("\n");
      CloseLog();
    }
    RestoreScreen();
    std::FILE* output = environment_.output;
    std::fprintf(output, "*** Error ***\n");
    std::fprintf(output, "Aborting Marl compile.\n");
    std::fprintf(output, "%s\n", message);
    std::fflush(output);
    if (job_ && job_->fileIsTextMap) {
        std::fprintf(environment_.errors,
                   "lumo: %s looks like the text of a map; a map must be compiled to a BSP file before it is lit\n",
                   bspPath_);
    }
    if (job_ && job_->notReplaceable) PrintReplaceRefusal();
    PrintSummary();
    return kFailureStatus;
  }

  int EndInterrupted() {
    long elapsed = display_.SecondsSinceStart();
    std::FILE* output = environment_.output;
    std::fflush(output);
    RestoreScreen();
    if (log_) {
      log_->Flush();
      CloseLog();
    }
    std::fprintf(output, "Ctrl+C hit.  Aborting compile after %02ld:%02ld:%02ld.\n", elapsed / 3600,
                 (elapsed / 60) % 60, elapsed % 60);
    std::fflush(output);
    PrintSummary();
    return kInterruptStatus;
  }

  // The error's system text reads the same for a read-only map and for a
  // folder that takes no new file; the user must know which to change.
  void PrintReplaceRefusal() {
    switch (environment_.disk.ReplaceRefusalOf(bspPath_)) {
      case ReplaceRefusal::kReadOnlyFile:
            std::fprintf(environment_.errors, "lumo: cannot write %s: the file is read-only\n", bspPath_);
        return;
      case ReplaceRefusal::kClosedFolder:
            std::fputs("lumo: cannot create a file in the map's folder\n", environment_.errors);
        return;
      case ReplaceRefusal::kNone:
        return;
    }
  }

  // Clears the display and gives the terminal back to the user.
  void RestoreScreen() {
    display_.Restore();
    if (environment_.terminal) {
      environment_.terminal->Release();
      console_.AttachMirror(nullptr);
    }
  }

  void CloseLog() {
    display_.SetLog(nullptr);
    log_.reset();
  }

  const RunSettings& settings_;
  RunEnvironment& environment_;
  Console console_;
  Display display_;
  std::unique_ptr<AppendableFile> log_;
  std::string logPath_;  // of the open log; empty without one
  char bspPath_[kPathCapacity] = {};
  std::unique_ptr<MapJob> job_;
  bool shownOnTerminal_ = false;  // the display was drawn on a terminal
};

}  // namespace

int RunLumo(const RunSettings& settings, const char* fileArgument, RunEnvironment& environment) {
  Run run(settings, environment);
  return run.Execute(fileArgument);
}
