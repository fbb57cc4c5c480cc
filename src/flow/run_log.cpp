#include "flow/run_log.h"

namespace tamsel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// U+FEFF in UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The longest stamp with its space: "YYYY-MM-DD HH:MM:SS.mmm +HH:MM [pid N] "
// is 39 and more, but each of its seven numbers of the time is written
// whole, up to five digits, the offset's hours up to three and the id up
// to ten.
constexpr std::string_view kPidHead = "[pid ";
constexpr std::size_t kLongestStamp = 7 * 5 + 7 + (1 + 3 + 1 + 2 + 1) + kPidHead.size() + 10 + 2;

// Writes value's decimal digits, with leading zeros up to width, at out;
// answers the end of what it wrote.
char* PutDigits(char* out, std::uint32_t value, std::size_t width) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t pad = count; pad < width; ++pad) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The stamp and the space after it: the local time, its offset from UTC
// (so that lines of runs in other time zones, or on both sides of a change
// of the clocks, can be put in order) and the process's id (so that the
// lines of two runs appending to one log can be told apart). Nothing is
// allocated: the exit code's line is also written when memory has run out.
char* PutStamp(char* out, const LocalTime& time, std::uint32_t processId) {
  out = PutDigits(out, time.year, 4);
  *out++ = '-';
  out = PutDigits(out, time.month, 2);
  *out++ = '-';
  out = PutDigits(out, time.day, 2);
  *out++ = ' ';
  out = PutDigits(out, time.hour, 2);
  *out++ = ':';
  out = PutDigits(out, time.minute, 2);
  *out++ = ':';
  out = PutDigits(out, time.second, 2);
  *out++ = '.';
  out = PutDigits(out, time.milliseconds, 3);
  *out++ = ' ';
  const std::int32_t offset = time.utcOffsetMinutes;
  *out++ = offset < 0 ? '-' : '+';
  const auto minutes = static_cast<std::uint32_t>(offset < 0 ? -offset : offset);
  out = PutDigits(out, minutes / 60, 2);
  *out++ = ':';
  out = PutDigits(out, minutes % 60, 2);
  *out++ = ' ';
  out = kPidHead.copy(out, kPidHead.size()) + out;
  out = PutDigits(out, processId, 1);
  *out++ = ']';
  *out++ = ' ';
  return out;
}

}  // namespace

void RunLog::Open(const std::string& path) {
  Close();
  LogFile file = 0;
  bool created = false;
  if (api_.OpenLogFile(path.c_str(), &file, &created) != kErrorSuccess) return;
  file_ = file;
  processId_ = api_.GetCurrentProcessId();
  // A new file says that it is UTF-8, for the editors that would read it
  // in the ANSI code page otherwise; a file appended to has its mark, or
  // its own reader, already.
  if (created) api_.AppendLogFile(file_, kByteOrderMark.data(), static_cast<std::uint32_t>(kByteOrderMark.size()));
}

void RunLog::Write(std::initializer_list<std::string_view> pieces) {
  if (!IsOpen()) return;
  char stamp[kLongestStamp + 1];
  std::string line(stamp, PutStamp(stamp, api_.GetLocalTime(), processId_));
  for (const std::string_view text : pieces) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        line += "\\x";
        line.push_back(kHexDigits[byte >> 4]);
        line.push_back(kHexDigits[byte & 0x0F]);
      } else {
        line.push_back(c);
      }
    }
  }
  line += kLineEnd;
  // A failed write loses this line only; the next one is tried again.
  api_.AppendLogFile(file_, line.data(), static_cast<std::uint32_t>(line.size()));
}

void RunLog::WriteExitCode(unsigned exitCode) {
  if (!IsOpen()) return;
  constexpr std::string_view kText = "exit code ";
  char line[kLongestStamp + 1 + kText.size() + 10 + kLineEnd.size()];
  char* end = PutStamp(line, api_.GetLocalTime(), processId_);
  end = kText.copy(end, kText.size()) + end;
  end = PutDigits(end, exitCode, 1);
  end = kLineEnd.copy(end, kLineEnd.size()) + end;
  api_.AppendLogFile(file_, line, static_cast<std::uint32_t>(end - line));
}

void RunLog::Close() {
  if (!IsOpen()) return;
  api_.CloseLogFile(file_);
  file_ = 0;
}

std::string Decimal(std::uint32_t value) {
  char digits[10];
  return std::string(digits, PutDigits(digits, value, 1));
}

std::string Decimal(std::int32_t value) {
  // The magnitude in unsigned arithmetic: also the most negative value has one.
  const auto raw = static_cast<std::uint32_t>(value);
  if (value >= 0) return Decimal(raw);
  return '-' + Decimal(0u - raw);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted.push_back('"');
  return quoted;
}

}  // namespace tamsel
