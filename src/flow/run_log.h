// The run's log for /log=PATH, in UTF-8: one line per event, each stamped
// with the local time, its offset from UTC and the process's id, and
// appended to the file in one write, so that two programs writing the same
// log never mix their lines and each one's lines can be told apart. A log that cannot be opened
// or written is given up silently: it never changes what the program does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/windows_api.h"

namespace tamsel {

class RunLog {
 public:
  explicit RunLog(WindowsApi& api) : api_(api) {}
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  ~RunLog() { Close(); }

  // Opens path for appending; a file it makes starts with UTF-8's byte
  // order mark. On failure the log stays closed.
  void Open(const std::string& path);
  bool IsOpen() const { return file_ != 0; }
  // Appends "YYYY-MM-DD HH:MM:SS.mmm +HH:MM [pid N] " + the pieces + CRLF,
  // as one line (the offset from UTC, with - west of it; N this process's
  // id); control characters in the pieces (a line feed in a registry value) are
  // written as \xNN. Nothing when the log is closed. Taking the line in
  // pieces spares every caller a string of its own.
  void Write(std::initializer_list<std::string_view> pieces);
  void Write(std::string_view text) { Write({text}); }
  // Appends the last line, "exit code N", without allocating any memory:
  // also when the program ends because memory ran out.
  void WriteExitCode(unsigned exitCode);
  void Close();

 private:
  WindowsApi& api_;
  LogFile file_ = 0;
  // This process's id, read once when the log opens.
  std::uint32_t processId_ = 0;
};

// text in double quotes, as it is, for a log line.
std::string Quoted(std::string_view text);

// A number's decimal digits, with a minus sign when negative. Not
// std::to_string, which brings a table of digit pairs and its own code
// into the program for the same answer.
std::string Decimal(std::uint32_t value);
std::string Decimal(std::int32_t value);

}  // namespace tamsel
