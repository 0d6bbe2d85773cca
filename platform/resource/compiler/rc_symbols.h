// The names a resource script may use without defining them: window, dialog and control
// styles, virtual keys, the standard ids and the language ids.
#pragma once

#include <map>
#include <string>

namespace wv::rc {

const std::map<std::string, long>& BuiltinSymbols();

}  // namespace wv::rc
