// The real window frmTamsel: a borderless, always-on-top panel with the
// product's title and picture, a framed message and the one button cmdOK.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/form_view.h"
#include "window/window_fonts.h"

namespace tamsel {

class FrmTamsel;

class MainWindow final : public FormView {
 public:
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;

  // The window delivers its load and click events to frm. The logic object
  // needs this window to exist first (it is built on a FormView&), so the
  // two are joined after both are built and before Load.
  void Attach(FrmTamsel& frm);

  void SetWindowTexts(std::string_view title, std::string_view button, unsigned titleCharset,
                      bool rightToLeft) override;
  bool Load() override;
  std::string FontsInUse() const override;
  WindowHandle Handle() const override;
  void SetMessageCaption(const std::string& text) override;
  void Show() override;
  void EnableButton(bool enabled) override;
  void ShowMessageBox(const std::string& text, bool error) override;
  [[noreturn]] void EndProgram(unsigned exitCode) override;

  // The window's HWND, for the message loop's dialog keys; null before Load.
  HWND NativeHandle() const { return window_; }

 private:
  struct IconDeleter {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
  };
  using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  bool RegisterWindowClasses();
  bool CreateForm();
  HWND AddControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                  int left, int top, int width, int height, int id);
  // The window's two fonts, for the language's script (window_fonts.h).
  void MakeFonts();

  bool OnCreate();
  void OnCommand(int id, int code);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  void OnSetFocus();
  bool OnSysCommand(WPARAM command);
  bool OnClose();
  bool ButtonEnabled() const;
  void OnDestroy();
  void OnNcDestroy();

  HINSTANCE instance_;
  FrmTamsel* frm_ = nullptr;
  int dpiX_ = 96;
  int dpiY_ = 96;
  HWND window_ = nullptr;
  HWND frame1_ = nullptr;
  HWND picture1_ = nullptr;
  HWND cmdOk_ = nullptr;
  HWND message_ = nullptr;
  HWND label1_ = nullptr;
  UniqueFont ownedUiFont_;
  HFONT uiFont_ = nullptr;
  UniqueFont label1Font_;
  // The title's and the button's texts, English until SetWindowTexts.
  std::u16string title_;
  std::u16string button_;
  unsigned titleCharset_ = ANSI_CHARSET;
  // The language is written right to left: the window is mirrored and its
  // texts read from the right.
  bool rightToLeft_ = false;
  UniqueIcon picture_;
};

}  // namespace tamsel
