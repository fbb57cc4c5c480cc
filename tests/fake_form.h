// A stand-in for the real window: it records what the program does to it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/form_view.h"

namespace tamsel::testing {

// Load, SetMessageCaption, Show and EndProgram append their names to one events list, so a test
// can check their order across calls; the captions and the last exit code are kept beside it.
class FakeForm final : public FormView {
 public:
  static constexpr WindowHandle kHandle = 0x4242;

  void Load() override {
    events.push_back("load");
    loaded = true;
    // Runs after loaded is set, so a callback that asks for Handle already gets kHandle instead of
    // 0.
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
    endedWith = exitCode;
  }

  std::string Caption() const { return captions.empty() ? std::string() : captions.back(); }

  std::function<void()> onLoad;
  bool loaded = false;
  std::vector<std::string> events;
  std::vector<std::string> captions;
  std::optional<unsigned> endedWith;
};

}  // namespace tamsel::testing
