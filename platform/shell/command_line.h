// The arguments of a Windows command line, split as the C runtime splits them for a
// program: blanks separate, double quotes group.
#pragma once

#include <string>
#include <vector>

namespace wv::shell {

// CP932 in, UTF-8 arguments out.
std::vector<std::string> SplitCommandLine(const std::string& cp932);

}  // namespace wv::shell
