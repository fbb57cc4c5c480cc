// The work Windows is asked to do at the next restart: the pairs of texts in
// PendingFileRenameOperations and PendingFileRenameOperations2 (REG_MULTI_SZ)
// of HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager, as
// MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT writes them: a source path in
// the "\??\C:\..." form, then its target: empty to delete the source, a
// path to rename it to, with a leading "!" to replace a file that exists.
//
// The values come from outside and may be large (thousands of pairs on a
// busy machine) and change while they are read, so each is read size first,
// read again when it grew in between (its data asked for at most 8 times,
// then given up on: "kept growing while it was read"), into a
// buffer made without throwing, and checked for its form before its texts
// are used.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/windows_api.h"

namespace tamsel {

inline constexpr std::string_view kSessionManagerKeyPath = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

struct PendingOperation {
  std::string_view source;  // as stored
  std::string_view target;  // as stored; empty: a delete
  // Set by MarkNewSince: the pair was not there at the earlier reading.
  bool isNew = false;
};

// Why the values could not be used, for the log: "<subject><problem>", then
// with numbered "<number>)".
struct Unusable {
  const char* subject = nullptr;  // nullptr: they could be used
  const char* problem = "";
  std::uint32_t number = 0;
  bool numbered = false;
};

// Both values as read at one moment. The pairs point into the values' text
// (UTF-8), which lives as long as the reading.
class PendingOperations {
 public:
  // Reads both values (a missing key or value holds no pairs) with the key
  // opened for KEY_QUERY_VALUE alone. false: the values could not be read
  // or are not lists of pairs, and Why() says which value and why.
  bool Read(WindowsApi& api);
  const Unusable& Why() const { return why_; }

  // The pairs in the values' order, PendingFileRenameOperations' first.
  std::size_t Count() const { return count_; }
  const PendingOperation& At(std::size_t index) const { return pairs_[index]; }

  // Marks the pairs of this, the later, reading that are not in earlier,
  // counted as a multiset: a pair held twice now and once before is new
  // once, the later of the two. Sorting makes it n log n, whatever the
  // values hold.
  void MarkNewSince(const PendingOperations& earlier);

 private:
  // Each value's data as read, then as text.
  std::unique_ptr<char[]> bytes_[2];
  std::string text_[2];
  std::unique_ptr<PendingOperation[]> pairs_;
  // The pairs sorted by source, target and place in the values.
  std::unique_ptr<PendingOperation*[]> sorted_;
  std::size_t count_ = 0;
  Unusable why_;
};

}  // namespace tamsel
