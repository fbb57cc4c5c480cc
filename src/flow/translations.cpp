#include "flow/translations.h"

#include <optional>

#include "removal/uninstall_wait.h"

namespace tamsel {
namespace {

// Lines are joined with a bare line feed, and the first line of a message
// is empty; the closing instruction is its last line.
constexpr Language kEnglish{
    "en",
    "",
    "1033",
    0,
    false,
    "english",
    "English",
    {
        "Quarbelt Uninstaller",
        "&Continue",
        "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue...",
        "\nError accessing HKEY_LOCAL_MACHINE\n\nClick button to continue setup...",
        "\nCouldn't find any previous installation of Quarbelt!\n\nClick button to continue setup...",
        // The sentence runs over two lines, so only one line feed precedes
        // the closing line.
        "\nError starting uninstall string. You should cancel\n"
        "setup, and uninstall previous version manually.\n"
        "Click button to continue setup...",
        kWaitingMessage,
        "\nThe previous version was removed, but some of its\n"
        "files are removed only when Windows restarts.\n"
        "Restart Windows before installing the new version.\n"
        "Click button to continue setup...",
        "\nThe previous version of Quarbelt is still running:\n{programs}\n"
        "Save your work there: setup will close it.\nClick button to continue setup...",
        "\nClosing the previous version of Quarbelt...\n\nSetup continues when it has closed.",
        "\nThe previous version of Quarbelt is still running:\n{programs}\n"
        "Close it, then run setup again.\nClick button to continue setup...",
    }};

// Reads the table's NUL-ended fields one by one.
class FieldReader {
 public:
  explicit FieldReader(std::string_view data) : rest_(data) {}

  bool AtEnd() const { return rest_.empty(); }

  // The next field; none when the table ends without its NUL.
  std::optional<std::string_view> Next() {
    const auto end = rest_.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view field = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return field;
  }

 private:
  std::string_view rest_;
};

std::optional<unsigned> Decimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// Where each of the table's texts goes: its TextId, or kTextCount for a
// text this program does not know.
std::size_t SlotOf(std::string_view name) {
  for (std::size_t i = 0; i < kTextCount; ++i) {
    if (kTextNames[i] == name) return i;
  }
  return kTextCount;
}

}  // namespace

const Language& English() { return kEnglish; }

std::string MarkedRightToLeft(std::string_view text) {
  constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";          // U+200E
  constexpr std::string_view kRightToLeftEmbedding = "\xE2\x80\xAB";     // U+202B
  constexpr std::string_view kPopDirectionalFormat = "\xE2\x80\xAC";     // U+202C
  const auto alphanumeric = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  std::string out;
  std::size_t at = 0;
  bool inLine = false;
  while (at < text.size()) {
    if (text[at] == '\n') {
      if (inLine) out += kPopDirectionalFormat;
      inLine = false;
      out += text[at++];
      continue;
    }
    if (!inLine) out += kRightToLeftEmbedding;
    inLine = true;
    // An access key's & before a run goes in with it, so that it still
    // marks the run's first letter.
    const bool accessKey = text[at] == '&' && at + 1 < text.size() && alphanumeric(text[at + 1]);
    if (!alphanumeric(text[at]) && !accessKey) {
      out += text[at++];
      continue;
    }
    std::size_t last = at + (accessKey ? 1 : 0);
    for (std::size_t end = last; end < text.size() && printable(text[end]); ++end) {
      if (alphanumeric(text[end])) last = end;
    }
    out += kLeftToRightMark;
    out += text.substr(at, last + 1 - at);
    out += kLeftToRightMark;
    at = last + 1;
  }
  if (inLine) out += kPopDirectionalFormat;
  return out;
}

std::string Unpack(std::string_view packed) {
  constexpr unsigned kMatchFlag = 0x80;
  constexpr std::size_t kShortestMatch = 3;
  std::string table;
  std::size_t at = 0;
  while (at < packed.size()) {
    const auto token = static_cast<unsigned char>(packed[at++]);
    if (token < kMatchFlag) {
      const std::size_t length = token + 1u;
      if (packed.size() - at < length) return {};
      table.append(packed.substr(at, length));
      at += length;
      continue;
    }
    if (packed.size() - at < 2) return {};
    const std::size_t distance = static_cast<unsigned char>(packed[at]) |
                                 (static_cast<std::size_t>(static_cast<unsigned char>(packed[at + 1])) << 8);
    at += 2;
    if (distance == 0 || distance > table.size()) return {};
    // Byte by byte: a copy may reach into what it writes.
    for (std::size_t n = (token & ~kMatchFlag) + kShortestMatch; n > 0; --n) {
      table.push_back(table[table.size() - distance]);
    }
  }
  return table;
}

std::vector<Language> ReadTranslations(std::string_view compact) {
  FieldReader reader(compact);
  std::vector<std::size_t> slots;
  for (;;) {
    const std::optional<std::string_view> name = reader.Next();
    if (!name) return {};
    if (name->empty()) break;
    slots.push_back(SlotOf(*name));
  }

  std::vector<Language> languages;
  while (!reader.AtEnd()) {
    Language language;
    language.texts = kEnglish.texts;
    const auto tags = reader.Next();
    const auto ids = reader.Next();
    const auto charset = reader.Next();
    const auto direction = reader.Next();
    const auto wizardName = reader.Next();
    const auto name = reader.Next();
    if (!tags || !ids || !charset || !direction || !wizardName || !name) break;
    const std::optional<unsigned> charsetValue = Decimal(*charset);
    if (!charsetValue || (*direction != "ltr" && *direction != "rtl")) break;
    const auto comma = tags->find(',');
    language.tag = tags->substr(0, comma);
    if (language.tag.empty()) break;
    if (comma != std::string_view::npos) language.otherTags = tags->substr(comma + 1);
    language.ids = *ids;
    language.charset = *charsetValue;
    language.rightToLeft = *direction == "rtl";
    language.wizardName = *wizardName;
    language.name = *name;
    bool complete = true;
    for (const std::size_t slot : slots) {
      const auto text = reader.Next();
      if (!text) {
        complete = false;
        break;
      }
      if (slot < kTextCount && !text->empty()) language.texts[slot] = *text;
    }
    if (!complete) break;
    languages.push_back(language);
  }
  return languages;
}

}  // namespace tamsel
