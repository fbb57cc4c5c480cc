#include "registry/pending_operations.h"

#include <algorithm>
#include <new>
#include <utility>

#include "registry/machine_key.h"
#include "registry/registry_text.h"

namespace tamsel {
namespace {

constexpr const char* kValueNames[] = {"PendingFileRenameOperations", "PendingFileRenameOperations2"};
// A value that grew between every size query and data query this many
// times in a row is given up on: it must not hold the program.
constexpr int kReadAttempts = 8;

template <typename T>
std::unique_ptr<T[]> MakeArray(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Reads one value whole into bytes (size bytes of it); a missing one is
// empty. Answers why it could not be read, or no subject.
Unusable ReadValue(WindowsApi& api, RegKey key, const char* name, std::unique_ptr<char[]>& bytes,
                   std::uint32_t& size) {
  std::uint32_t type = kRegNone;
  size = 0;
  bytes.reset();
  Status status = api.RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  for (int attempt = 0;; ++attempt) {
    if (status == kErrorFileNotFound) {
      size = 0;
      return {};
    }
    if (status != kErrorSuccess) return {name, " not read (status ", static_cast<std::uint32_t>(status), true};
    if (type != kRegMultiSz) return {name, " is not a list of texts (type ", type, true};
    if (bytes != nullptr) return {};
    if (attempt == kReadAttempts) return {name, " kept growing while it was read"};
    // The size comes from the machine: a buffer that cannot be made ends
    // the read, and the program goes on without the check.
    const std::uint32_t allocated = size;
    bytes = MakeArray<char>(allocated);
    if (bytes == nullptr) return {name, " is too large to hold, in bytes (", allocated, true};
    status = api.RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(bytes.get()), &size);
    if (status == kErrorMoreData) {
      // It grew since the size was asked: again, with the size it has now.
      bytes.reset();
      status = kErrorSuccess;
    } else {
      size = std::min(size, allocated);
    }
  }
}

// The value's texts, each with its NUL, without the NUL that closes the
// list; count receives how many texts they are. Answers false when the
// value is not closed by two NULs (an empty value is an empty list) or
// holds an odd number of texts. One empty text too many at the end is
// taken as the list written with one NUL more than needed, as an empty
// list is often stored (two NULs), and dropped; any other odd count
// leaves a source without its target, and the value is not used.
bool Texts(std::string_view bytes, std::string_view& texts, std::size_t& count) {
  texts = bytes;
  count = 0;
  if (texts.empty()) return true;
  if (texts.back() != '\0') return false;
  texts.remove_suffix(1);
  if (!texts.empty() && texts.back() != '\0') return false;
  count = static_cast<std::size_t>(std::count(texts.begin(), texts.end(), '\0'));
  if (count % 2 == 0) return true;
  if (texts.size() != 1 && texts[texts.size() - 2] != '\0') return false;
  texts.remove_suffix(1);
  --count;
  return true;
}

// Pairs in order of source, then target: below 0, 0 or above 0.
int Order(const PendingOperation& a, const PendingOperation& b) {
  const int bySource = a.source.compare(b.source);
  return bySource != 0 ? bySource : a.target.compare(b.target);
}

// Equal pairs stay in the values' order: the first ones are the oldest.
bool Before(const PendingOperation* a, const PendingOperation* b) {
  const int order = Order(*a, *b);
  return order < 0 || (order == 0 && a < b);
}

// Heap sort: n log n whatever the values hold, in place, and a fraction of
// std::sort's code.
void Sort(PendingOperation** items, std::size_t count) {
  const auto sift = [items](std::size_t root, std::size_t end) {
    for (std::size_t child; (child = 2 * root + 1) < end; root = child) {
      if (child + 1 < end && Before(items[child], items[child + 1])) ++child;
      if (!Before(items[root], items[child])) return;
      std::swap(items[root], items[child]);
    }
  };
  for (std::size_t root = count / 2; root-- > 0;) sift(root, count);
  for (std::size_t end = count; end-- > 1;) {
    std::swap(items[0], items[end]);
    sift(0, end);
  }
}

}  // namespace

bool PendingOperations::Read(WindowsApi& api) {
  ScopedKey key(api);
  const Status opened = api.RegOpenKeyExW(kHkeyLocalMachine, kSessionManagerKeyPath.data(), 0, kKeyQueryValue,
                                          key.out());
  if (opened != kErrorSuccess && opened != kErrorFileNotFound) {
    why_ = {"the Session Manager key", " did not open (status ", static_cast<std::uint32_t>(opened), true};
    return false;
  }
  std::string_view texts[2];
  std::size_t strings = 0;
  for (int value = 0; value < 2 && opened == kErrorSuccess; ++value) {
    std::uint32_t size = 0;
    why_ = ReadValue(api, key.get(), kValueNames[value], bytes_[value], size);
    if (why_.subject != nullptr) return false;
    std::size_t count = 0;
    text_[value] = TextFromRegistry(bytes_[value].get(), size);
    bytes_[value].reset();
    if (!Texts(text_[value], texts[value], count)) {
      why_ = {kValueNames[value], " is not a list of pairs closed by two NULs"};
      return false;
    }
    strings += count;
  }

  count_ = strings / 2;
  pairs_ = MakeArray<PendingOperation>(count_);
  sorted_ = MakeArray<PendingOperation*>(count_);
  if (pairs_ == nullptr || sorted_ == nullptr) {
    why_ = {"the pairs", " are too many to hold (", static_cast<std::uint32_t>(count_), true};
    return false;
  }
  // Every text ends with its NUL inside the bytes read (Texts saw to it).
  PendingOperation* pair = pairs_.get();
  for (const std::string_view value : texts) {
    for (const char* text = value.data(); text != value.data() + value.size(); ++pair) {
      sorted_[pair - pairs_.get()] = pair;
      pair->source = text;
      text += pair->source.size() + 1;
      pair->target = text;
      text += pair->target.size() + 1;
    }
  }
  Sort(sorted_.get(), count_);
  return true;
}

void PendingOperations::MarkNewSince(const PendingOperations& earlier) {
  std::size_t old = 0;
  for (std::size_t first = 0; first < count_;) {
    const PendingOperation& pair = *sorted_[first];
    std::size_t end = first + 1;
    while (end < count_ && Order(*sorted_[end], pair) == 0) ++end;
    while (old < earlier.count_ && Order(*earlier.sorted_[old], pair) < 0) ++old;
    std::size_t kept = first;
    for (; old < earlier.count_ && Order(*earlier.sorted_[old], pair) == 0; ++old) {
      if (kept < end) ++kept;
    }
    for (; kept < end; ++kept) sorted_[kept]->isNew = true;
    first = end;
  }
}

}  // namespace tamsel
