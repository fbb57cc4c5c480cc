// What the program's logic needs of its window, so the logic can be run and
// tested without one. The real window (window/main_window) implements it.
#pragma once

#include <string>
#include <string_view>

#include "platform/windows_api.h"

namespace tamsel {

class FormView {
 public:
  FormView() = default;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;
  virtual ~FormView() = default;

  // The title's and the button's texts (UTF-8), the title font's Windows
  // character set and whether the language is written right to left (the
  // window is then mirrored), in the window's language; before Load.
  // Without it the window is English.
  virtual void SetWindowTexts(std::string_view title, std::string_view button, unsigned titleCharset,
                              bool rightToLeft) = 0;
  // The fonts the window draws its title and its texts with, for the log;
  // empty where there are none to tell (before Load, or without a real
  // window).
  virtual std::string FontsInUse() const { return {}; }
  // Creates the window without showing it; its load handler runs inside.
  // false: the window could not be created (nothing was loaded).
  virtual bool Load() = 0;
  // The window's handle; 0 before Load.
  virtual WindowHandle Handle() const = 0;
  // Replaces the caption of the Message label with text (UTF-8).
  virtual void SetMessageCaption(const std::string& text) = 0;
  // Shows the window, not modally.
  virtual void Show() = 0;
  // Enables or disables the button (disabled: it shows so and takes no
  // clicks or keys). While it is disabled the window cannot be closed.
  virtual void EnableButton(bool enabled) = 0;
  // Shows a modal message box over the window (or alone, before the window
  // exists) with text, the window's caption and an OK button, and returns
  // when it is closed. error: the box shows the error icon, else the
  // information icon.
  virtual void ShowMessageBox(const std::string& text, bool error) = 0;
  // Closes the window and ends the process at once with exitCode. A real
  // window does not return; a stand-in records the call and returns.
  virtual void EndProgram(unsigned exitCode) = 0;
};

}  // namespace tamsel
