// The front of the resource compiler: a small preprocessor (#include, #define, #undef and the
// #if family) and the tokens of the script proper.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace wv::rc {

struct Token {
  enum Kind { Ident, Number, String, Punct, End } kind = End;
  std::string text;  // identifier, punctuation, or the string's UTF-8 contents (escapes resolved)
  long value = 0;    // of a number
  std::string file;
  int line = 0;
};

struct Preprocessed {
  std::vector<Token> tokens;                   // ends with an End token
  std::map<std::string, std::string> defines;  // name -> replacement text
  std::vector<std::string> files;              // every file read
};

// Reads the script's text and everything it includes. Throws ScriptError.
Preprocessed Preprocess(const std::string& text, const std::string& path, const std::vector<std::string>& includeDirs);

}  // namespace wv::rc
