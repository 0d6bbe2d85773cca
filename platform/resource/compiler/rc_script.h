// The resource compiler: reads a resource script (UTF-8, with the ids of its resource header)
// into a model of its resources and writes the C++ source that registers them at start-up.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/resource/resource_tables.h"
#include "platform/window/winuser.h"

namespace wv::rc {

// A fault in a script; what() reads "file(line): error: message".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, int line, const std::string& message);
};

struct MenuItem {
  std::string text;  // CP932
  UINT id = 0;
  UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
  std::vector<MenuItem> children;
};

struct StringEntry {
  UINT id = 0;
  std::string text;  // CP932
  LANGID language = 0;
};

struct ImageFile {
  UINT id = 0;
  bool icon = false;  // ICON, else BITMAP
  std::string path;   // resolved against the script's folder
};

struct Script {
  std::vector<std::pair<UINT, std::vector<MenuItem>>> menus;
  std::vector<std::pair<UINT, std::vector<ACCEL>>> accelerators;
  std::vector<StringEntry> strings;
  std::vector<res::DialogTemplate> dialogs;
  std::vector<ImageFile> images;
  std::vector<std::uint8_t> versionBlock;  // of the VERSIONINFO resource; empty when none
  std::vector<std::string> dependencies;   // every file read (script, headers, images)
};

// Compiles the script at `path`. `includeDirs` are searched for #include files after the
// script's own folder. Throws ScriptError.
Script CompileFile(const std::string& path, const std::vector<std::string>& includeDirs = {});
// Compiles script text as if read from `path` (its folder resolves includes and images).
Script CompileText(const std::string& utf8Text, const std::string& path,
                   const std::vector<std::string>& includeDirs = {});

// The C++ source that registers the script's resources when the program starts.
// Image files are read and embedded; throws ScriptError when one cannot be read.
// The version block goes into the module's version section.
std::string EmitRegistration(const Script& script);
// Only the version block, for modules without windows (needs nothing at run time).
std::string EmitVersionOnly(const Script& script);

}  // namespace wv::rc
