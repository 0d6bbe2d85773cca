// GetFileVersionInfo over module files: the version block lives in an ELF section of the file
// (32-bit or 64-bit), so it is read without loading the module, as Windows reads it.
#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/winerror.h"
#include "platform/base/winver.h"

namespace {

constexpr std::size_t kMaxBlock = 64 * 1024;  // a version block's length is a 16-bit field
// Written at the head of the buffer's second half when the buffer has room for the CP932 texts.
// GetFileVersionInfo marks a buffer with room for the converted texts behind the block in the
// root node's type word (a binary node's type is 0 otherwise), so that VerQueryValue never
// looks past the block of a buffer that has no such room.
constexpr WORD kTextRoomType = 0x7776;

template <typename Ehdr, typename Shdr>
std::optional<std::vector<unsigned char>> FindSection(std::ifstream& in, DWORD* error) {
  Ehdr header{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_shentsize != sizeof(Shdr) ||
      header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum) {
    *error = ERROR_BAD_FORMAT;
    return std::nullopt;
  }
  std::vector<Shdr> sections(header.e_shnum);
  in.seekg(static_cast<std::streamoff>(header.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()),
               static_cast<std::streamsize>(sections.size() * sizeof(Shdr)))) {
    *error = ERROR_BAD_FORMAT;
    return std::nullopt;
  }
  const Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size > (1u << 24)) {
    *error = ERROR_BAD_FORMAT;
    return std::nullopt;
  }
  std::vector<char> nameTable(names.sh_size + 1, '\0');
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!in.read(nameTable.data(), static_cast<std::streamsize>(names.sh_size))) {
    *error = ERROR_BAD_FORMAT;
    return std::nullopt;
  }
  for (const Shdr& s : sections) {
    if (s.sh_name >= names.sh_size || std::strcmp(&nameTable[s.sh_name], wv::kVersionSectionName) != 0) continue;
    if (s.sh_type == SHT_NOBITS || s.sh_size < 6 || s.sh_size > kMaxBlock) break;
    std::vector<unsigned char> block(s.sh_size);
    in.seekg(static_cast<std::streamoff>(s.sh_offset));
    if (!in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()))) break;
    WORD length = 0;
    std::memcpy(&length, block.data(), 2);
    if (length < 6 || length > block.size()) break;
    block.resize(length);
    return block;
  }
  *error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  return std::nullopt;
}

// The version block of a module file, or nullopt with the Windows error.
std::optional<std::vector<unsigned char>> ReadVersionBlock(LPCSTR fileName, DWORD* error) {
  *error = ERROR_INVALID_PARAMETER;
  if (fileName == nullptr) return std::nullopt;
  const std::optional<std::string> path = wv::ToLinuxPath(fileName);
  *error = ERROR_FILE_NOT_FOUND;
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  unsigned char ident[EI_NIDENT] = {};
  if (!in.read(reinterpret_cast<char*>(ident), sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
      ident[EI_DATA] != ELFDATA2LSB) {
    *error = ERROR_RESOURCE_TYPE_NOT_FOUND;  // not a module: it has no resources
    return std::nullopt;
  }
  if (ident[EI_CLASS] == ELFCLASS64) return FindSection<Elf64_Ehdr, Elf64_Shdr>(in, error);
  if (ident[EI_CLASS] == ELFCLASS32) return FindSection<Elf32_Ehdr, Elf32_Shdr>(in, error);
  *error = ERROR_BAD_FORMAT;
  return std::nullopt;
}

// One node of a version block: length, value length, type, key, value, children.
struct Node {
  std::size_t offset = 0;
  std::size_t end = 0;  // offset + wLength
  WORD valueLength = 0;
  WORD type = 0;  // 1 text (value length in characters), 0 binary (in bytes)
  std::u16string key;
  std::size_t valueOffset = 0;
  std::size_t childrenOffset = 0;
};

constexpr std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::optional<Node> ReadNode(const unsigned char* block, std::size_t limit, std::size_t offset) {
  if (offset + 6 > limit) return std::nullopt;
  Node n;
  WORD length = 0;
  std::memcpy(&length, block + offset, 2);
  std::memcpy(&n.valueLength, block + offset + 2, 2);
  std::memcpy(&n.type, block + offset + 4, 2);
  if (length < 6 || offset + length > limit) return std::nullopt;
  n.offset = offset;
  n.end = offset + length;
  std::size_t p = offset + 6;
  while (true) {
    if (p + 2 > n.end) return std::nullopt;
    char16_t c = 0;
    std::memcpy(&c, block + p, 2);
    p += 2;
    if (c == 0) break;
    n.key.push_back(c);
  }
  n.valueOffset = Align4(p);
  const std::size_t valueBytes = n.type == 1 ? std::size_t{n.valueLength} * 2 : n.valueLength;
  if (n.valueOffset + valueBytes > n.end) {
    if (valueBytes != 0) return std::nullopt;
    n.valueOffset = n.end;
  }
  n.childrenOffset = std::min(Align4(n.valueOffset + valueBytes), n.end);
  return n;
}

bool KeyEquals(const std::u16string& key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char16_t a = key[i];
    char16_t b = static_cast<unsigned char>(name[i]);
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  DWORD error = 0;
  const auto block = ReadVersionBlock(fileName, &error);
  if (!block) {
    SetLastError(error);
    return 0;
  }
  return static_cast<DWORD>(block->size() * 2);
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = 0;
  auto block = ReadVersionBlock(fileName, &error);
  if (!block) {
    SetLastError(error);
    return FALSE;
  }
  if (size < 6) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // A short buffer gets the head of the block with its length cut to what fits, as Windows does.
  const std::size_t copied = std::min<std::size_t>(size, block->size());
  const WORD length = static_cast<WORD>(copied);
  std::memcpy(block->data(), &length, 2);
  std::memcpy(data, block->data(), copied);
  if (size >= copied * 2) {
    auto* textArea = static_cast<unsigned char*>(data) + copied;
    std::memset(textArea, 0, copied);
    std::memcpy(static_cast<unsigned char*>(data) + 4, &kTextRoomType, 2);
  }
  return TRUE;
}

BOOL VerQueryValue(LPCVOID blockPtr, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
  if (blockPtr == nullptr || subBlock == nullptr || buffer == nullptr) return FALSE;
  auto* block = static_cast<unsigned char*>(const_cast<void*>(blockPtr));
  WORD total = 0;
  std::memcpy(&total, block, 2);
  std::optional<Node> node = ReadNode(block, total, 0);
  if (!node) return FALSE;
  std::string_view rest = subBlock;
  while (!rest.empty()) {
    const std::size_t sep = rest.find('\\');
    const std::string_view name = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view{} : rest.substr(sep + 1);
    if (name.empty()) continue;
    std::optional<Node> found;
    for (std::size_t p = node->childrenOffset; p < node->end;) {
      std::optional<Node> child = ReadNode(block, node->end, p);
      if (!child) break;
      if (KeyEquals(child->key, name)) {
        found = child;
        break;
      }
      p = Align4(child->end);
    }
    if (!found) return FALSE;
    node = found;
  }
  if (node->type == 1 && node->offset != 0) {
    WORD rootType = 0;
    std::memcpy(&rootType, block + 4, 2);
    if (rootType != kTextRoomType) return FALSE;  // no room for texts
    // Text: its CP932 form goes into the second half of the caller's buffer, at the same offset.
    std::u16string text(node->valueLength, u'\0');
    std::memcpy(text.data(), block + node->valueOffset, text.size() * 2);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    const std::string cp932 = wv::mbcs::Utf16ToCp932(text);
    char* out = reinterpret_cast<char*>(block + total + node->valueOffset);
    const std::size_t room = std::size_t{node->valueLength} * 2;
    const std::size_t n = room == 0 ? 0 : wv::mbcs::SafeCutLength(cp932, room - 1);
    if (room == 0) {
      static char empty[1] = {'\0'};
      *buffer = empty;
      if (length) *length = 0;
      return TRUE;
    }
    std::memcpy(out, cp932.data(), n);
    out[n] = '\0';
    *buffer = out;
    if (length) *length = static_cast<UINT>(n + 1);
    return TRUE;
  }
  *buffer = block + node->valueOffset;
  if (length) *length = node->valueLength;
  return TRUE;
}
