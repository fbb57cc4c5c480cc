// The program's module: the start-up routine, the registry reader and the
// variables shared by the whole program. One ModTamsel lives from start to
// end of a run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "flow/exit_code.h"
#include "flow/options.h"
#include "flow/run_log.h"
#include "flow/translations.h"
#include "platform/form_view.h"
#include "platform/windows_api.h"
#include "registry/registry_value.h"

namespace tamsel {

class FrmTamsel;

// The button's states.
inline constexpr std::string_view kStateContinue = "Continue";
inline constexpr std::string_view kStateEnd = "End";
// The previous version's programs were named: the next click asks them to close.
inline constexpr std::string_view kStateClose = "Close";

// Size of the buffer that receives the Windows directory.
inline constexpr std::size_t kWindowsDirBufferSize = 100;

// Why a machine value read as it did: the key's open, then the value's
// query (see FetchKeyValue); both 0 when it was read.
struct ReadStatus {
  Status opened = kErrorSuccess;
  Status fetched = kErrorSuccess;
};

// A read for the log: `DisplayName "Quarbelt 2.4"`, `DisplayName 7 (a
// number)`, `key did not open (status 2)`, `DisplayName not read (status
// 2)`, `DisplayName is neither text nor a number`.
std::string DescribeRead(std::string_view valueName, const RegistryValue& value, const ReadStatus& status);

class ModTamsel {
 public:
  // options: the switches as the command line gave them; none for the
  // program as it always was.
  ModTamsel(WindowsApi& api, FormView& form, Options options = {})
      : ModTamsel(api, form, ParsedOptions{std::move(options), true, {}}) {}
  // The parser's answer whole: arguments it did not understand end the
  // program in Main with exit code 8, before anything is done.
  ModTamsel(WindowsApi& api, FormView& form, ParsedOptions parsed)
      : Switches(std::move(parsed.options)),
        Log(api),
        api_(api),
        form_(form),
        argumentsAccepted_(parsed.ok),
        badArgument_(std::move(parsed.badArgument)) {}
  ModTamsel(const ModTamsel&) = delete;
  ModTamsel& operator=(const ModTamsel&) = delete;

  // The window's logic; FrmTamsel announces itself here when it is made,
  // so that /silent can run the click's work without a window.
  void AttachForm(FrmTamsel* frm) { frmTamsel_ = frm; }

  // Start-up. Bad arguments, /? and /help end the program at once. With
  // /silent the click's work runs at once, without a window. Otherwise:
  // loads the window, writes the first message into it, arms the button
  // and shows the window.
  void Main();

  // Adds the languages of a packed translation table (the program's
  // resource) to English. Before Main.
  void UseTranslations(std::string_view packed);
  // A text of the window in its language: English until Main chose one.
  std::string_view Text(TextId id) const { return language_->Text(id); }
  // The window's language, as Main chose it.
  const Language& WindowLanguage() const { return *language_; }

  // Writes the exit code into the log, closes it and ends the program.
  void EndRun(ExitCode exitCode);

  // Reads valueName of HKEY_LOCAL_MACHINE\keyPath; every failure gives an
  // empty value. Every key it opens is closed before it returns.
  RegistryValue ReadMachineValue(const std::string& keyPath, const std::string& valueName);
  // The same, also telling why the value read as it did.
  RegistryValue ReadMachineValue(const std::string& keyPath, const std::string& valueName, ReadStatus& status);

  // Queries valueName of the open key into value (size first, then data).
  // Returns 0, the failing query's Windows error code, or -1 for a type other
  // than REG_SZ and REG_DWORD. value changes only on the paths that read it.
  Status FetchKeyValue(RegKey key, std::string valueName, RegistryValue& value);

  // "Continue" once Main has run, "End" after a failure message.
  std::string ButtonState;
  // The message shown in the window; composed here, then copied to the label.
  std::string MessageText;
  // Receives the Windows directory; fixed length.
  std::array<char, kWindowsDirBufferSize> WindowsDirBuffer{};
  // The Windows directory with one trailing backslash.
  std::string WindowsDir;
  // The command line's switches, read once at start.
  const Options Switches;
  // The run's log; open only with /log and once the arguments were accepted.
  RunLog Log;

 private:
  WindowsApi& api_;
  FormView& form_;
  // Chooses the window's language from /lang= or the display language.
  void ChooseLanguage();

  FrmTamsel* frmTamsel_ = nullptr;
  // The translation table unpacked; languages_ points into it.
  std::string translations_;
  // English first, the fallback, then the translation table's languages.
  std::vector<Language> languages_{English()};
  const Language* language_ = &languages_.front();
  bool argumentsAccepted_;
  std::string badArgument_;
};

}  // namespace tamsel
