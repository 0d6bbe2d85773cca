/*
 * Builds the binary VERSIONINFO block. BuildVersionBlock fills the fixed part from the model and
 * passes it, with the script's top-level blocks, to BlockWriter as the root "VS_VERSION_INFO"
 * node. BlockWriter appends nodes depth-first into one byte buffer, and each node patches its own
 * length once its children are written. Take moves the finished buffer out.
 */
#include "platform/resource/compiler/rc_version.h"

#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/base/winver.h"

namespace wv::rc {
namespace {

class BlockWriter {
 public:
  // Writes one node: length, value length, type, key, value, then its children.
  void Node(const std::u16string& key, WORD type, WORD valueLength, const void* value, std::size_t valueBytes,
            const std::vector<VersionNode>& children) {
    // Each node starts on a 4-byte boundary. `start` is taken after this padding, so a node's
    // length does not count the padding in front of it.
    Align();
    const std::size_t start = out_.size();
    // A placeholder for the length, which is patched once the value and every child are written.
    Word(0);
    Word(valueLength);
    Word(type);
    for (char16_t c : key) Word(c);
    Word(0);
    Align();
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    out_.insert(out_.end(), bytes, bytes + valueBytes);
    for (const VersionNode& child : children) Child(child);
    const std::size_t length = out_.size() - start;
    // The length includes the padding before each child but none after the last one. Only its low
    // two bytes are stored.
    out_[start] = static_cast<std::uint8_t>(length & 0xFF);
    out_[start + 1] = static_cast<std::uint8_t>(length >> 8);
  }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  void Child(const VersionNode& node) {
    const std::u16string key = mbcs::Utf8ToUtf16(node.key);
    if (!node.isValue) {
      // A BLOCK is written as a text-type node with no value.
      Node(key, 1, 0, nullptr, 0, node.children);
    } else if (node.isText) {
      std::u16string text = node.text;
      text.push_back(u'\0');
      // For text, the value length counts UTF-16 units including the terminator, while the byte
      // count is twice that. For example, "1.0" gives a length of 4 and 8 bytes.
      Node(key, 1, static_cast<WORD>(text.size()), text.data(), text.size() * 2, {});
    } else {
      // For binary data, type 0 and the value length is in bytes. For example, Translation 0x411,
      // 1200 gives 4.
      Node(key, 0, static_cast<WORD>(node.words.size() * 2), node.words.data(), node.words.size() * 2, {});
    }
  }
  void Word(WORD w) {
    out_.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  void Align() {
    while (out_.size() % 4) out_.push_back(0);
  }
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> BuildVersionBlock(const VersionResource& r) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = r.fileVersion[0];
  fixed.dwFileVersionLS = r.fileVersion[1];
  fixed.dwProductVersionMS = r.productVersion[0];
  fixed.dwProductVersionLS = r.productVersion[1];
  fixed.dwFileFlagsMask = r.fileFlagsMask;
  fixed.dwFileFlags = r.fileFlags;
  fixed.dwFileOS = r.fileOs;
  fixed.dwFileType = r.fileType;
  fixed.dwFileSubtype = r.fileSubtype;
  BlockWriter writer;
  writer.Node(u"VS_VERSION_INFO", 0, sizeof fixed, &fixed, sizeof fixed, r.blocks);
  return writer.Take();
}

}  // namespace wv::rc
