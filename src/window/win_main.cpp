// The program's start: guards the DLL search, reads the switches, builds the
// program's parts, hands control to the start-up routine and runs the
// window's messages.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/options.h"
#include "platform/wide_text.h"
#include "platform/win32_api.h"
#include "window/main_window.h"
#include "window/runtime_failure.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32: DLLs loaded later come from System32 only.
constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;

// A setup starts this program from its download folder, where a planted DLL
// could be loaded in place of a system one. Where SetDefaultDllDirectories
// exists (Windows 8, or 7 with KB2533623) only System32 is searched;
// elsewhere the current directory at least is taken out of the search.
void RestrictDllSearch() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const FARPROC found =
      kernel != nullptr ? ::GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (found != nullptr) {
    // Through void(*)(), the one function type a cast to any other may pass.
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void (*)()>(found));
    if (setDefaultDllDirectories(kLoadLibrarySearchSystem32) != FALSE) return;
  }
  ::SetDllDirectoryW(L"");
}

// A W function's NUL-terminated answer as UTF-8.
std::string Utf8(const wchar_t* text) { return text != nullptr ? tamsel::FromWide(text, std::wcslen(text)) : ""; }

// The switches, from the UTF-16 arguments msvcrt has already split the
// command line into by the usual Windows rules (quotes, backslashes before a
// quote), the program's own name left out; and the command line whole
// (GetCommandLineW), for the log. Any character comes through: the ANSI
// code page plays no part.
tamsel::ParsedOptions ReadSwitches() {
  std::vector<std::string> texts;
  for (int i = 1; i < __argc && __wargv != nullptr; ++i) texts.push_back(Utf8(__wargv[i]));
  const std::vector<std::string_view> arguments(texts.begin(), texts.end());
  tamsel::ParsedOptions parsed = tamsel::ParseOptions(arguments);
  parsed.options.commandLine = Utf8(::GetCommandLineW());
  return parsed;
}

// The run's log, for the last line of a program that ends because the C++
// runtime failed: the failure handler knows nothing else of the program.
tamsel::RunLog* g_logAtRuntimeFailure = nullptr;

void WriteRuntimeFailureExitCode(unsigned exitCode) {
  if (g_logAtRuntimeFailure != nullptr) g_logAtRuntimeFailure->WriteExitCode(exitCode);
}

// The translation table the build put among the resources (res/tamsel.rc,
// res/make_translations.py); empty when it is not there. The resource stays
// mapped for the program's whole run.
std::string_view TranslationResource(HINSTANCE instance) {
  const HRSRC found = ::FindResourceW(instance, L"TRANSLATIONS", reinterpret_cast<LPCWSTR>(RT_RCDATA));
  if (found == nullptr) return {};
  const HGLOBAL loaded = ::LoadResource(instance, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return std::string_view(static_cast<const char*>(bytes), ::SizeofResource(instance, found));
}

// Runs until the window is closed. IsDialogMessage gives the window the
// dialog keys: Enter, Space and Alt+C press the button.
int RunMessageLoop(HWND dialog) {
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return static_cast<int>(tamsel::Number(tamsel::ExitCode::kWindowFailure));
    if (dialog != nullptr && ::IsDialogMessageW(dialog, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  RestrictDllSearch();

  // All of these live until the program ends. The window is built first
  // because the logic is built on it; the window then learns where to send
  // its load and click events through Attach.
  tamsel::Win32Api api;
  tamsel::MainWindow window(instance);
  tamsel::ModTamsel modTamsel(api, window, ReadSwitches());
  modTamsel.UseTranslations(TranslationResource(instance));
  tamsel::FrmTamsel frmTamsel(modTamsel, api, window);
  window.Attach(frmTamsel);
  g_logAtRuntimeFailure = &modTamsel.Log;
  tamsel::SetRuntimeFailureLastWords(&WriteRuntimeFailureExitCode);

  modTamsel.Main();
  // The window was closed some other way (4), or the loop failed (5): the
  // log's last line says so too.
  const int exitCode = RunMessageLoop(window.NativeHandle());
  modTamsel.EndRun(static_cast<tamsel::ExitCode>(exitCode));
  return exitCode;
}
