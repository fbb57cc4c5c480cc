// Writes a file so that a reader never sees half of it: under a temporary
// name first, then renamed over the target. For the stand-in programs that
// report to the end-to-end tests through files.
#pragma once

#include <windows.h>

#include <string>

inline bool WriteWhole(const std::string& target, const std::string& content) {
  const std::string temporary = target + ".partial";
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(content.size());
  const BOOL ok = WriteFile(file, content.data(), size, &written, nullptr);
  CloseHandle(file);
  return ok && written == size &&
         MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}
