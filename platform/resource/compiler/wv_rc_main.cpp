// wv_rc: compiles a resource script into a C++ source that registers its resources.
//   wv_rc <script.rc> <output.cpp> [-I <dir>]... [--depfile <file>] [--version-only]
// With --version-only the source holds only the version block (for modules without windows).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resource/compiler/rc_script.h"

int main(int argc, char** argv) {
  std::vector<std::string> includeDirs;
  std::vector<std::string> positional;
  std::string depfile;
  bool versionOnly = false;
  for (int i = 1; i < argc; ++i) {
    // Both "-I dir" and "-Idir" are accepted. A trailing "-I" or "--depfile" with no argument
    // after it becomes a positional argument.
    const std::string a = argv[i];
    if (a == "-I" && i + 1 < argc)
      includeDirs.emplace_back(argv[++i]);
    else if (a.rfind("-I", 0) == 0 && a.size() > 2)
      includeDirs.push_back(a.substr(2));
    else if (a == "--version-only")
      versionOnly = true;
    else if (a == "--depfile" && i + 1 < argc)
      depfile = argv[++i];
    else
      positional.push_back(a);
  }
  // Usage errors exit with 2, and compile or write failures exit with 1.
  if (positional.size() != 2) {
    std::fprintf(stderr, "usage: wv_rc <script.rc> <output.cpp> [-I dir]... [--depfile file]\n");
    return 2;
  }
  try {
    const wv::rc::Script script = wv::rc::CompileFile(positional[0], includeDirs);
    const std::string source = versionOnly ? wv::rc::EmitVersionOnly(script) : wv::rc::EmitRegistration(script);
    // The source goes to a temporary file, which is renamed over the output only after a complete
    // write.
    const std::string tmp = positional[1] + ".tmp";
    {
      // The inner scope closes the stream before the rename.
      std::ofstream out(tmp, std::ios::binary);
      out << source;
      if (!out) {
        std::fprintf(stderr, "%s: error: cannot write\n", positional[1].c_str());
        return 1;
      }
    }
    if (std::rename(tmp.c_str(), positional[1].c_str()) != 0) {
      std::fprintf(stderr, "%s: error: cannot write\n", positional[1].c_str());
      return 1;
    }
    // Make-style rule: the output, then each file read, one per continued line, with every space
    // escaped by a backslash.
    if (!depfile.empty()) {
      std::ofstream dep(depfile);
      dep << positional[1] << ":";
      for (const auto& f : script.dependencies) {
        std::string escaped;
        for (char c : f) {
          if (c == ' ') escaped += '\\';
          escaped += c;
        }
        dep << " \\\n  " << escaped;
      }
      dep << "\n";
    }
  } catch (const std::exception& e) {
    // A ScriptError already reads "file(line): error: message", so it is printed as it is.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
