#include "flow/run_log.h"

namespace tamsel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// value's decimal digits, with leading zeros up to width.
void AppendDigits(std::string& out, std::uint32_t value, std::size_t width) {
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < sizeof digits);
  for (std::size_t pad = count; pad < width; ++pad) out.push_back('0');
  while (count > 0) out.push_back(digits[--count]);
}

std::string TimeStamp(const LocalTime& time) {
  std::string stamp;
  AppendDigits(stamp, time.year, 4);
  stamp.push_back('-');
  AppendDigits(stamp, time.month, 2);
  stamp.push_back('-');
  AppendDigits(stamp, time.day, 2);
  stamp.push_back(' ');
  AppendDigits(stamp, time.hour, 2);
  stamp.push_back(':');
  AppendDigits(stamp, time.minute, 2);
  stamp.push_back(':');
  AppendDigits(stamp, time.second, 2);
  stamp.push_back('.');
  AppendDigits(stamp, time.milliseconds, 3);
  return stamp;
}

}  // namespace

void RunLog::Open(const std::string& path) {
  Close();
  LogFile file = 0;
  if (api_.OpenLogFile(path.c_str(), &file) == kErrorSuccess) file_ = file;
}

void RunLog::Write(std::initializer_list<std::string_view> pieces) {
  if (!IsOpen()) return;
  std::string line = TimeStamp(api_.GetLocalTime());
  line.push_back(' ');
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

void RunLog::Close() {
  if (!IsOpen()) return;
  api_.CloseLogFile(file_);
  file_ = 0;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted.push_back('"');
  return quoted;
}

}  // namespace tamsel
