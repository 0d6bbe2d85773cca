/*
 * Splits a CP932 command line into UTF-8 arguments. Unquoted blanks and tabs end an argument, each
 * double quote toggles quoting and is dropped, and backslashes stay ordinary characters.
 */
#include "platform/shell/command_line.h"

#include "platform/base/mbcs.h"

namespace wv::shell {

std::vector<std::string> SplitCommandLine(const std::string& cp932) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (char c : cp932) {
    if (c == '"') {
      quoted = !quoted;
      // Marking the argument as begun lets "" yield an empty argument.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) args.push_back(mbcs::Cp932ToUtf8(current));
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(mbcs::Cp932ToUtf8(current));
  return args;
}

}  // namespace wv::shell
