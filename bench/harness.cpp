// The timing harness of scripts/bench. It runs inside Windows (here: wine64)
// so every time is taken with the high-resolution counter of the same
// process that starts the programs, not from a shell around Wine.
//
//   harness start RUNS WARMUP CAPTION NAME=EXE NAME=EXE...
//     Per run: CreateProcess(EXE) -> the program's top-level window with
//     CAPTION is visible (IsWindowVisible, polled every millisecond) ->
//     the program answers a sent WM_NULL (its thread is back in its message
//     loop: the window is shown and painted and takes input). Then the
//     program is ended with TerminateProcess.
//
//   harness click RUNS WARMUP CAPTION BUTTON EXPECT NAME=EXE NAME=EXE...
//     Per run: start EXE and wait as above (not timed), find the BUTTON
//     child whose text is BUTTON and the STATIC children, then time
//     SendMessage(button, BM_CLICK): the button's click handler runs inside
//     that call, so when it returns the handler has set its text. The run
//     ends when a STATIC's text contains EXPECT (read right after the call
//     returns; polled every millisecond if it is not there yet). Right
//     before the click, a sent WM_NULL to the button is timed too ("echo"):
//     the bare cost of one round trip into the program at that moment.
//
// The programs are run in turns (A B, then B A, ...) so slow and fast
// moments of a busy machine fall on both alike; WARMUP turns come first and
// are not counted. Output: one line per sample and a summary, all
// '|'-separated for scripts/bench:
//   sample|MODE|METRIC|NAME|RUN|MS
//   result|MODE|METRIC|NAME|N|MEDIAN|MIN|MAX
//   ratio|MODE|METRIC|FIRST/NAME|RATIO OF MEDIANS|RATIO OF MINIMA|MEDIAN OF PER-TURN RATIOS
//   window|NAME|WIDTH|HEIGHT
//   poll|POLLS|MEAN MS BETWEEN POLLS
//   error|...
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWindowTimeoutMs = 60000;
constexpr DWORD kAnswerTimeoutMs = 30000;
constexpr DWORD kPollMs = 1;
constexpr DWORD kPauseBetweenRunsMs = 150;

struct Program {
  std::string name;
  std::string exe;
  // One slot per counted turn; a failed run leaves its slot negative.
  std::vector<double> visible;  // start: launch -> window visible
  std::vector<double> ready;    // start: launch -> answers WM_NULL
  std::vector<double> click;    // click: BM_CLICK -> message text set
  std::vector<double> echo;     // click: a WM_NULL round trip just before
  int width = 0;
  int height = 0;
};

double g_ticksPerMs = 0;

double NowMs() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / g_ticksPerMs;
}

// The visible or hidden top-level window with this caption that belongs to
// the process; a window of an earlier run never counts.
HWND FindWindowOf(DWORD processId, const char* caption) {
  HWND window = nullptr;
  while ((window = ::FindWindowExA(nullptr, window, nullptr, caption)) != nullptr) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

struct Started {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  double visibleMs = 0;
  double readyMs = 0;
};

// How finely the window's appearance is seen: the polls made and the time
// they covered, over all runs.
long g_polls = 0;
double g_pollingMs = 0;

bool StartAndWait(const Program& program, const char* caption, Started& started) {
  std::string commandLine = "\"" + program.exe + "\"";
  std::string directory = program.exe.substr(0, program.exe.find_last_of("\\/") + 1);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;

  const double launched = NowMs();
  if (!::CreateProcessA(program.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, directory.empty() ? nullptr : directory.c_str(), &startup,
                        &started.process)) {
    std::printf("error|CreateProcess %s failed: %lu\n", program.exe.c_str(), ::GetLastError());
    return false;
  }
  for (;;) {
    const HWND window = FindWindowOf(started.process.dwProcessId, caption);
    ++g_polls;
    if (window != nullptr && ::IsWindowVisible(window)) {
      started.visibleMs = NowMs() - launched;
      g_pollingMs += started.visibleMs;
      started.window = window;
      break;
    }
    if (::WaitForSingleObject(started.process.hProcess, 0) == WAIT_OBJECT_0) {
      std::printf("error|%s ended before its window was visible\n", program.name.c_str());
      return false;
    }
    if (NowMs() - launched > kWindowTimeoutMs) {
      std::printf("error|%s: no visible window after %lu ms\n", program.name.c_str(), kWindowTimeoutMs);
      return false;
    }
    ::Sleep(kPollMs);
  }
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutA(started.window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer)) {
    std::printf("error|%s: window does not answer\n", program.name.c_str());
    return false;
  }
  started.readyMs = NowMs() - launched;
  return true;
}

void End(Started& started) {
  if (started.process.hProcess != nullptr) {
    ::TerminateProcess(started.process.hProcess, 0);
    ::WaitForSingleObject(started.process.hProcess, kAnswerTimeoutMs);
    ::CloseHandle(started.process.hProcess);
    ::CloseHandle(started.process.hThread);
  }
  started = Started{};
  ::Sleep(kPauseBetweenRunsMs);
}

struct Controls {
  const char* buttonText = nullptr;
  HWND button = nullptr;
  std::vector<HWND> statics;
};

BOOL CALLBACK CollectControl(HWND child, LPARAM context) {
  auto* controls = reinterpret_cast<Controls*>(context);
  char className[64] = {};
  ::GetClassNameA(child, className, sizeof className);
  if (::lstrcmpiA(className, "Static") == 0) {
    controls->statics.push_back(child);
  } else if (::lstrcmpiA(className, "Button") == 0 && controls->button == nullptr) {
    char text[256] = {};
    ::GetWindowTextA(child, text, sizeof text);
    if (std::strcmp(text, controls->buttonText) == 0) controls->button = child;
  }
  return TRUE;
}

bool AnyTextContains(const std::vector<HWND>& statics, const char* expected) {
  for (const HWND text : statics) {
    char buffer[1024] = {};
    ::GetWindowTextA(text, buffer, sizeof buffer);
    if (std::strstr(buffer, expected) != nullptr) return true;
  }
  return false;
}

// One timed click, or a negative number when the run failed. echoMs gets
// the time of a sent WM_NULL to the button right before the click: the cost
// of a bare round trip into the program, a measure of how busy the machine
// is at that moment.
double TimeClick(const Program& program, HWND window, const char* buttonText, const char* expected,
                 double& echoMs) {
  Controls controls;
  controls.buttonText = buttonText;
  ::EnumChildWindows(window, &CollectControl, reinterpret_cast<LPARAM>(&controls));
  if (controls.button == nullptr || controls.statics.empty()) {
    std::printf("error|%s: no button \"%s\" or no text control\n", program.name.c_str(), buttonText);
    return -1;
  }
  if (AnyTextContains(controls.statics, expected)) {
    std::printf("error|%s: the message is there before the click\n", program.name.c_str());
    return -1;
  }
  DWORD_PTR answer = 0;
  const double echoed = NowMs();
  ::SendMessageTimeoutA(controls.button, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer);
  echoMs = NowMs() - echoed;
  const double clicked = NowMs();
  if (!::SendMessageTimeoutA(controls.button, BM_CLICK, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer)) {
    std::printf("error|%s: the click was not answered\n", program.name.c_str());
    return -1;
  }
  for (;;) {
    const double now = NowMs();
    if (AnyTextContains(controls.statics, expected)) return now - clicked;
    if (now - clicked > kAnswerTimeoutMs) {
      std::printf("error|%s: no \"%s\" after the click\n", program.name.c_str(), expected);
      return -1;
    }
    ::Sleep(kPollMs);
  }
}

// The counted samples: the slots of failed runs left out.
std::vector<double> Valid(const std::vector<double>& slots) {
  std::vector<double> values;
  for (const double value : slots) {
    if (value >= 0) values.push_back(value);
  }
  return values;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Summarize(const char* mode, const char* metric, std::vector<Program>& programs,
               std::vector<double> Program::*samples) {
  for (const Program& program : programs) {
    const std::vector<double> values = Valid(program.*samples);
    if (values.empty()) continue;
    std::printf("result|%s|%s|%s|%zu|%.2f|%.2f|%.2f\n", mode, metric, program.name.c_str(),
                values.size(), Median(values), *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  }
  // The first program against each other one: the ratio of the medians,
  // of the minima (the runs least disturbed by other load), and the median
  // of the ratios within each turn (the two runs of a turn follow each
  // other, so they see about the same load).
  const Program& first = programs.front();
  const std::vector<double> firstValues = Valid(first.*samples);
  for (std::size_t i = 1; i < programs.size(); ++i) {
    const std::vector<double> values = Valid(programs[i].*samples);
    if (values.empty() || firstValues.empty()) continue;
    std::vector<double> paired;
    for (std::size_t turn = 0; turn < (first.*samples).size(); ++turn) {
      const double a = (first.*samples)[turn];
      const double b = (programs[i].*samples)[turn];
      if (a >= 0 && b > 0) paired.push_back(a / b);
    }
    std::printf("ratio|%s|%s|%s/%s|%.3f|%.3f|%.3f\n", mode, metric, first.name.c_str(),
                programs[i].name.c_str(), Median(firstValues) / Median(values),
                *std::min_element(firstValues.begin(), firstValues.end()) /
                    *std::min_element(values.begin(), values.end()),
                Median(paired));
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: harness start RUNS WARMUP CAPTION NAME=EXE NAME=EXE...\n"
               "       harness click RUNS WARMUP CAPTION BUTTON EXPECT NAME=EXE NAME=EXE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string mode = argv[1];
  const bool clickMode = mode == "click";
  if (!clickMode && mode != "start") return Usage();
  const int runs = std::atoi(argv[2]);
  const int warmup = std::atoi(argv[3]);
  const char* caption = argv[4];
  int next = 5;
  const char* buttonText = nullptr;
  const char* expected = nullptr;
  if (clickMode) {
    if (argc < 8) return Usage();
    buttonText = argv[5];
    expected = argv[6];
    next = 7;
  }
  std::vector<Program> programs;
  for (int i = next; i < argc; ++i) {
    const char* equals = std::strchr(argv[i], '=');
    if (equals == nullptr) return Usage();
    Program program;
    program.name.assign(argv[i], static_cast<std::size_t>(equals - argv[i]));
    program.exe = equals + 1;
    programs.push_back(program);
  }
  if (programs.empty() || runs <= 0 || warmup < 0) return Usage();

  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  g_ticksPerMs = static_cast<double>(frequency.QuadPart) / 1000.0;
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  for (Program& program : programs) {
    program.visible.assign(static_cast<std::size_t>(runs), -1);
    program.ready.assign(static_cast<std::size_t>(runs), -1);
    program.click.assign(static_cast<std::size_t>(runs), -1);
    program.echo.assign(static_cast<std::size_t>(runs), -1);
  }

  int failures = 0;
  for (int turn = 0; turn < warmup + runs; ++turn) {
    const bool counted = turn >= warmup;
    for (std::size_t k = 0; k < programs.size(); ++k) {
      // A B, B A, A B, ...: neither program always runs right after the other.
      Program& program = programs[turn % 2 == 0 ? k : programs.size() - 1 - k];
      Started started;
      if (!StartAndWait(program, caption, started)) {
        ++failures;
        End(started);
        continue;
      }
      if (program.width == 0) {
        RECT bounds{};
        ::GetWindowRect(started.window, &bounds);
        program.width = bounds.right - bounds.left;
        program.height = bounds.bottom - bounds.top;
      }
      if (clickMode) {
        double echoMs = -1;
        const double clickMs = TimeClick(program, started.window, buttonText, expected, echoMs);
        if (clickMs < 0) {
          ++failures;
        } else if (counted) {
          program.click[static_cast<std::size_t>(turn - warmup)] = clickMs;
          program.echo[static_cast<std::size_t>(turn - warmup)] = echoMs;
          std::printf("sample|click|message|%s|%d|%.3f\n", program.name.c_str(), turn - warmup + 1, clickMs);
          std::printf("sample|click|echo|%s|%d|%.3f\n", program.name.c_str(), turn - warmup + 1, echoMs);
        }
      } else if (counted) {
        program.visible[static_cast<std::size_t>(turn - warmup)] = started.visibleMs;
        program.ready[static_cast<std::size_t>(turn - warmup)] = started.readyMs;
        std::printf("sample|start|visible|%s|%d|%.3f\n", program.name.c_str(), turn - warmup + 1, started.visibleMs);
        std::printf("sample|start|ready|%s|%d|%.3f\n", program.name.c_str(), turn - warmup + 1, started.readyMs);
      }
      End(started);
    }
  }

  for (const Program& program : programs) {
    std::printf("window|%s|%d|%d\n", program.name.c_str(), program.width, program.height);
  }
  if (g_polls > 0) std::printf("poll|%ld|%.3f\n", g_polls, g_pollingMs / static_cast<double>(g_polls));
  if (clickMode) {
    Summarize("click", "message", programs, &Program::click);
    Summarize("click", "echo", programs, &Program::echo);
  } else {
    Summarize("start", "visible", programs, &Program::visible);
    Summarize("start", "ready", programs, &Program::ready);
  }
  if (failures > 0) std::printf("error|%d failed runs\n", failures);
  return failures > 0 ? 1 : 0;
}
