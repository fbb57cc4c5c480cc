// The window as the fuzzer sees it: records what the program does to it and
// when the program ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/form_view.h"

namespace tamsel::fuzz {

class RecordingForm final : public FormView {
 public:
  static constexpr WindowHandle kHandle = 0x5150;

  void Load() override {
    events.push_back("load");
    loaded = true;
    if (onLoad) onLoad();
  }
  WindowHandle Handle() const override { return loaded ? kHandle : 0; }
  void SetMessageCaption(const std::string& text) override {
    events.push_back("caption");
    captions.push_back(text);
  }
  void Show() override { events.push_back("show"); }
  void EndProgram(unsigned exitCode) override {
    events.push_back("end");
    exitCodes.push_back(exitCode);
    if (onEnd) onEnd();
  }

  std::function<void()> onLoad;
  std::function<void()> onEnd;
  bool loaded = false;
  std::vector<std::string> events;
  std::vector<std::string> captions;
  std::vector<unsigned> exitCodes;
};

}  // namespace tamsel::fuzz
