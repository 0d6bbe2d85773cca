// The desktop's clipboard (the CLIPBOARD selection of an X display), served and read on a
// thread of its own over a connection of its own: the program's thread never waits for the
// desktop's other programs, except when it asks for their data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wv::screen {

class XClipboard {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // One form of the data offered: the target a program asks for (e.g. "image/png"), the type
  // its answer carries, and how its bytes are made (once, when first asked for, on the
  // selection's thread).
  struct Target {
    std::string name;
    std::string type;
    std::function<Bytes()> make;
  };

  // Connects to the display named by DISPLAY; nullptr when there is none. `othersTook` is called
  // on the selection's thread whenever another program takes the clipboard or it is left
  // without an owner, and once at the start when another program holds it.
  static std::unique_ptr<XClipboard> Open(std::function<void()> othersTook);
  ~XClipboard();
  XClipboard(const XClipboard&) = delete;
  XClipboard& operator=(const XClipboard&) = delete;

  // Takes the clipboard and serves these forms until another program takes it.
  void Own(std::vector<Target> targets);
  // The targets the present owner offers, and its data in one of them; they wait for the
  // owner's answer a few seconds at most. Nothing while this connection owns the clipboard.
  std::vector<std::string> OwnerTargets();
  std::optional<Bytes> Read(const std::string& target);

  struct Impl;

 private:
  explicit XClipboard(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wv::screen
