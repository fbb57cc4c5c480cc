// A stand-in for the window, for running the program's logic without one:
// it records what the program does to its window and when it ends it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/form_view.h"

namespace tamsel {

class RecordingForm final : public FormView {
 public:
  static constexpr WindowHandle kHandle = 0x4242;

  void SetWindowTexts(std::string_view titleText, std::string_view buttonText, unsigned charset,
                      bool mirrored) override {
    title = titleText;
    button = buttonText;
    titleCharset = charset;
    rightToLeft = mirrored;
  }
  bool Load() override {
    events.push_back("load");
    if (loadFails) return false;
    loaded = true;
    if (onLoad) onLoad();
    return true;
  }
  WindowHandle Handle() const override { return loaded ? kHandle : 0; }
  void SetMessageCaption(const std::string& text) override {
    events.push_back("caption");
    captions.push_back(text);
  }
  void Show() override { events.push_back("show"); }
  void EnableButton(bool enabled) override {
    events.push_back(enabled ? "enable" : "disable");
    buttonEnabled = enabled;
  }
  std::string FontsInUse() const override { return fonts; }
  void ShowMessageBox(const std::string& text, bool error) override {
    events.push_back(error ? "error box" : "box");
    messageBoxes.push_back(text);
  }
  void EndProgram(unsigned exitCode) override {
    events.push_back("end");
    exitCodes.push_back(exitCode);
    if (onEnd) onEnd();
  }

  // The label's caption now; empty before the first.
  std::string Caption() const { return captions.empty() ? std::string() : captions.back(); }

  // Run inside Load (the window's load handler) and EndProgram.
  std::function<void()> onLoad;
  std::function<void()> onEnd;
  bool loaded = false;
  // The window's texts as SetWindowTexts last gave them; empty before.
  std::string title;
  std::string button;
  unsigned titleCharset = 0;
  bool rightToLeft = false;
  // Load then fails, as when the window cannot be created.
  bool loadFails = false;
  bool buttonEnabled = true;
  // What the window says of its fonts once loaded; empty: nothing to say.
  std::string fonts;
  std::vector<std::string> messageBoxes;
  std::vector<std::string> events;
  std::vector<std::string> captions;
  std::vector<unsigned> exitCodes;  // one per EndProgram call
};

}  // namespace tamsel
