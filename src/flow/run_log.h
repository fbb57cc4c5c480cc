// The run's log for /log=PATH: one line per event, each stamped with the
// local time and appended to the file in one write, so that two programs
// writing the same log never mix their lines. A log that cannot be opened
// or written is given up silently: it never changes what the program does.
#pragma once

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

  // Opens path for appending. On failure the log stays closed.
  void Open(const std::string& path);
  bool IsOpen() const { return file_ != 0; }
  // Appends "YYYY-MM-DD HH:MM:SS.mmm " + text + CRLF; control characters in
  // text (a line feed in a registry value) are written as \xNN. Nothing
  // when the log is closed.
  void Write(std::string_view text);
  void Close();

 private:
  WindowsApi& api_;
  LogFile file_ = 0;
};

// text in double quotes, as it is, for a log line.
std::string Quoted(std::string_view text);

}  // namespace tamsel
