/*
 * Turns a resource script's text into tokens, running a small preprocessor on the way.
 * Preprocessor::Run reads the text line by line: it joins backslash continuations, strips comments
 * (carrying an open block comment across lines), sends #-lines to Directive and tokenizes the
 * other lines only while every enclosing #if branch is taken. A quoted #include recurses into Run,
 * so every file's tokens, defines and path accumulate in one Preprocessed. Take then appends the
 * closing End token. #if conditions go through a separate recursive-descent evaluator that uses
 * the checked arithmetic of rc_arith.
 */
#include "platform/resource/compiler/rc_lexer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/resource/compiler/rc_arith.h"
#include "platform/resource/compiler/rc_script.h"
#include "platform/resource/compiler/rc_symbols.h"

namespace wv::rc {
namespace {

namespace fs = std::filesystem;

// Headers of the system's own SDK that scripts include; their names are built in.
const std::set<std::string> kSystemHeaders = {"afxres.h",    "winres.h", "windows.h", "winresrc.h",  "commctrl.h",
                                              "winuser.h",   "winver.h", "afxres.rc", "afxprint.rc", "afxolecl.rc",
                                              "afxolesv.rc", "afxdb.rc", "ntdef.h",   "winnt.h"};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns "" for a blank line. Carriage returns count as blanks because getline leaves them at the
// end of CRLF lines.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

class Preprocessor {
 public:
  Preprocessor(const std::vector<std::string>& includeDirs) : includeDirs_(includeDirs) {}

  void Run(const std::string& text, const std::string& path, int depth) {
    if (depth > 32) throw ScriptError(path, 1, "includes nested too deeply");
    out_.files.push_back(path);
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // conds_ is shared with included files. Comparing against its size at entry makes each file
    // close the #if blocks it opened itself, while blocks opened by the including file stay open
    // across the include.
    const size_t condDepth = conds_.size();
    bool inComment = false;
    while (std::getline(in, line)) {
      ++lineNo;
      // Continuation lines join the next one.
      while (!line.empty() && line.back() == '\\' && in) {
        line.pop_back();
        std::string next;
        if (!std::getline(in, next)) break;
        line += next;
        ++lineNo;
      }
      line = StripComments(line, inComment);
      const std::string t = Trim(line);
      // Directives are handled even inside skipped branches, so that nested #if/#endif pairs keep
      // their count. Directive itself ignores the other directives there.
      if (!t.empty() && t[0] == '#') {
        Directive(t.substr(1), path, lineNo, depth);
        continue;
      }
      if (!Active()) continue;
      Tokenize(line, path, lineNo);
    }
    if (conds_.size() != condDepth) throw ScriptError(path, lineNo, "#if without #endif");
  }

  Preprocessed Take() {
    Token end;
    end.kind = Token::End;
    if (!out_.tokens.empty()) {
      end.file = out_.tokens.back().file;
      end.line = out_.tokens.back().line;
    }
    out_.tokens.push_back(end);
    return std::move(out_);
  }

 private:
  // One entry per open #if chain. parentActive freezes whether the enclosing region was live, so
  // that no #elif or #else can switch on inside a skipped region.
  struct Cond {
    bool active;    // this branch is taken
    bool anyTaken;  // some branch of the #if chain was taken
    bool parentActive;
  };

  bool Active() const { return conds_.empty() || conds_.back().active; }

  static std::string StripComments(const std::string& line, bool& inComment) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (inComment) {
        if (line.compare(i, 2, "*/") == 0) {
          inComment = false;
          ++i;
        }
        continue;
      }
      const char c = line[i];
      if (inString) {
        out += c;
        if (c == '"')
          inString = false;
        else if (c == '\\' && i + 1 < line.size())
          out += line[++i];
        continue;
      }
      if (c == '"') inString = true;
      if (line.compare(i, 2, "//") == 0) break;
      if (line.compare(i, 2, "/*") == 0) {
        inComment = true;
        ++i;
        out += ' ';
        continue;
      }
      out += c;
    }
    return out;
  }

  // The directive's name is the run of identifier characters after '#'. The #if family is
  // processed in both live and skipped regions. Every other directive is ignored in a skipped
  // region, and in a live one an unknown directive is an error.
  void Directive(const std::string& body, const std::string& file, int line, int depth) {
    std::string rest = Trim(body);
    size_t n = 0;
    while (n < rest.size() && IsIdentChar(rest[n])) ++n;
    const std::string name = rest.substr(0, n);
    rest = Trim(rest.substr(n));
    if (name == "if" || name == "ifdef" || name == "ifndef") {
      const bool parent = Active();
      bool value = false;
      if (parent) {
        if (name == "ifdef")
          value = Defined(FirstWord(rest));
        else if (name == "ifndef")
          value = !Defined(FirstWord(rest));
        else
          value = EvalCondition(rest, file, line) != 0;
      }
      // Inside a skipped parent this pushes {false, false, false}. The false parentActive then
      // keeps every later #elif and #else of the chain off.
      conds_.push_back({parent && value, parent && value, parent});
    } else if (name == "elif") {
      if (conds_.empty()) throw ScriptError(file, line, "#elif without #if");
      Cond& c = conds_.back();
      // The && chain evaluates a branch's condition only when the parent is live and no earlier
      // branch was taken. Conditions of branches that cannot be taken are therefore never parsed,
      // and their errors never raised.
      const bool value = c.parentActive && !c.anyTaken && EvalCondition(rest, file, line) != 0;
      c.active = value;
      c.anyTaken |= value;
    } else if (name == "else") {
      if (conds_.empty()) throw ScriptError(file, line, "#else without #if");
      Cond& c = conds_.back();
      c.active = c.parentActive && !c.anyTaken;
      c.anyTaken = true;
    } else if (name == "endif") {
      if (conds_.empty()) throw ScriptError(file, line, "#endif without #if");
      conds_.pop_back();
    } else if (!Active()) {
      return;
    } else if (name == "define") {
      size_t k = 0;
      while (k < rest.size() && IsIdentChar(rest[k])) ++k;
      if (k == 0) throw ScriptError(file, line, "#define without a name");
      // A function-like definition is dropped entirely. A plain name with nothing after it maps to
      // "", which #ifdef sees as defined and #if evaluates as 0.
      if (k < rest.size() && rest[k] == '(') return;  // function-like macros play no part in scripts
      // A later #define of the same name silently replaces the earlier text.
      out_.defines[rest.substr(0, k)] = Trim(rest.substr(k));
    } else if (name == "undef") {
      out_.defines.erase(FirstWord(rest));
    } else if (name == "include") {
      Include(rest, file, line, depth);
    } else if (name == "pragma" || name == "error" || name == "line") {
      if (name == "error") throw ScriptError(file, line, "#error " + rest);
    } else {
      throw ScriptError(file, line, "unknown directive #" + name);
    }
  }

  static std::string FirstWord(const std::string& s) {
    size_t k = 0;
    while (k < s.size() && IsIdentChar(s[k])) ++k;
    return s.substr(0, k);
  }

  bool Defined(const std::string& name) const { return out_.defines.count(name) != 0; }

  // Angle-bracket includes are skipped. A quoted name has its backslashes turned into slashes and
  // is tried in the including file's directory first, then in each include directory in order, and
  // the first file that opens is read. When none opens, a name whose lower-cased file name is a
  // known system header is skipped: "..\\inc\\WinRes.h" gives "winres.h" and is ignored. Anything
  // else is an error. Text after the closing quote is ignored.
  void Include(const std::string& spec, const std::string& file, int line, int depth) {
    if (spec.size() < 2) throw ScriptError(file, line, "#include needs a file name");
    if (spec[0] == '<') return;  // system headers: their names are built in
    if (spec[0] != '"') throw ScriptError(file, line, "#include needs a quoted file name");
    const auto close = spec.find('"', 1);
    if (close == std::string::npos) throw ScriptError(file, line, "unterminated file name");
    std::string name = spec.substr(1, close - 1);
    for (auto& ch : name)
      if (ch == '\\') ch = '/';
    std::vector<fs::path> candidates{fs::path(file).parent_path() / name};
    for (const auto& d : includeDirs_) candidates.push_back(fs::path(d) / name);
    for (const auto& c : candidates) {
      std::ifstream in(c, std::ios::binary);
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      Run(text.str(), c.lexically_normal().string(), depth + 1);
      return;
    }
    std::string base = fs::path(name).filename().string();
    for (auto& ch : base) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (kSystemHeaders.count(base)) return;
    throw ScriptError(file, line, "cannot open include file \"" + name + "\"");
  }

  // ---- #if expressions: defined, !, &&, ||, comparisons, + -, numbers and names ----
  long EvalCondition(const std::string& text, const std::string& file, int line) {
    std::vector<std::string> toks;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      if (IsIdentChar(c)) {
        size_t k = i;
        while (k < text.size() && IsIdentChar(text[k])) ++k;
        toks.push_back(text.substr(i, k - i));
        i = k;
        continue;
      }
      static const char* two[] = {"&&", "||", "==", "!=", "<=", ">="};
      bool matched = false;
      for (const char* t : two) {
        if (text.compare(i, 2, t) == 0) {
          toks.emplace_back(t);
          i += 2;
          matched = true;
          break;
        }
      }
      if (!matched) toks.emplace_back(1, c), ++i;
    }
    if (depthGuard_ == 0) expansions_ = 0;
    size_t pos = 0;
    const long v = CondOr(toks, pos, file, line);
    if (pos != toks.size()) throw ScriptError(file, line, "bad #if expression");
    return v;
  }
  // Turns an empty result from rc_arith into a ScriptError at the directive's file and line.
  static long Checked(std::optional<long> v, const std::string& error, const std::string& f, int l) {
    if (!v) throw ScriptError(f, l, error);
    return *v;
  }
  long Apply(const std::string& op, long a, long b, const std::string& f, int l) {
    std::string error;
    const auto v = ApplyBinary(op, a, b, error);
    return Checked(v, error, f, l);
  }
  // Precedence runs from || (lowest) through &&, comparisons and + -, down to the unary level.
  // Each level loops left to right, so "1 - 2 - 3" gives -4.
  long CondOr(const std::vector<std::string>& t, size_t& p, const std::string& f, int l) {
    long v = CondAnd(t, p, f, l);
    while (p < t.size() && t[p] == "||") {
      ++p;
      const long r = CondAnd(t, p, f, l);
      v = Apply("||", v, r, f, l);
    }
    return v;
  }
  long CondAnd(const std::vector<std::string>& t, size_t& p, const std::string& f, int l) {
    long v = CondCmp(t, p, f, l);
    while (p < t.size() && t[p] == "&&") {
      ++p;
      const long r = CondCmp(t, p, f, l);
      v = Apply("&&", v, r, f, l);
    }
    return v;
  }
  long CondCmp(const std::vector<std::string>& t, size_t& p, const std::string& f, int l) {
    long v = CondSum(t, p, f, l);
    while (p < t.size() &&
           (t[p] == "==" || t[p] == "!=" || t[p] == "<" || t[p] == ">" || t[p] == "<=" || t[p] == ">=")) {
      const std::string op = t[p++];
      const long r = CondSum(t, p, f, l);
      v = Apply(op, v, r, f, l);
    }
    return v;
  }
  long CondSum(const std::vector<std::string>& t, size_t& p, const std::string& f, int l) {
    long v = CondUnary(t, p, f, l);
    while (p < t.size() && (t[p] == "+" || t[p] == "-")) {
      const std::string op = t[p++];
      const long r = CondUnary(t, p, f, l);
      v = Apply(op, v, r, f, l);
    }
    return v;
  }
  // Counts one level of nesting for as long as it lives.
  struct NestingGuard {
    NestingGuard(int& depth, const std::string& f, int l) : depth_(depth) {
      if (++depth_ > kMaxExpressionNesting) {
        --depth_;
        throw ScriptError(f, l, "#if expression nested too deeply");
      }
    }
    ~NestingGuard() { --depth_; }
    int& depth_;
  };
  // Each call counts one nesting level, so long chains such as "!!!!" or "((((" reach the 256
  // limit as surely as deep parentheses do.
  long CondUnary(const std::vector<std::string>& t, size_t& p, const std::string& f, int l) {
    if (p >= t.size()) throw ScriptError(f, l, "bad #if expression");
    const NestingGuard guard(nesting_, f, l);
    const std::string tok = t[p++];
    if (tok == "!") return !CondUnary(t, p, f, l);
    if (tok == "-") {
      std::string error;
      const auto v = Negate(CondUnary(t, p, f, l), error);
      return Checked(v, error, f, l);
    }
    if (tok == "(") {
      const long v = CondOr(t, p, f, l);
      if (p >= t.size() || t[p] != ")") throw ScriptError(f, l, "missing ')' in #if");
      ++p;
      return v;
    }
    if (tok == "defined") {
      const bool paren = p < t.size() && t[p] == "(";
      if (paren) ++p;
      if (p >= t.size()) throw ScriptError(f, l, "defined needs a name");
      const bool d = Defined(t[p++]);
      if (paren) {
        if (p >= t.size() || t[p] != ")") throw ScriptError(f, l, "missing ')' after defined");
        ++p;
      }
      return d;
    }
    // Base 0 reads "0x.." as hex and a leading 0 as octal. Trailing letters, such as an L suffix,
    // are ignored because the end pointer is not checked.
    if (std::isdigit(static_cast<unsigned char>(tok[0]))) return std::strtol(tok.c_str(), nullptr, 0);
    if (IsIdentStart(tok[0])) {
      auto it = out_.defines.find(tok);
      // A defined name with non-empty text is evaluated by recursing into EvalCondition on that
      // text. With #define A B and #define B 3, A gives 3. Undefined names, empty definitions and
      // expansions deeper than 16 levels count as 0. Each expansion is charged against the shared
      // budget.
      if (it != out_.defines.end() && !it->second.empty() && depthGuard_ < 16) {
        if (++expansions_ > kMaxExpansionsPerExpression) throw ScriptError(f, l, "#if expression expands too far");
        ++depthGuard_;
        const long v = EvalCondition(it->second, f, l);
        --depthGuard_;
        return v;
      }
      return 0;
    }
    throw ScriptError(f, l, "bad #if expression near '" + tok + "'");
  }

  // ---- Tokens of the script proper ----
  void Tokenize(const std::string& line, const std::string& file, int lineNo) {
    for (size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      Token tok;
      tok.file = file;
      tok.line = lineNo;
      if ((c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"') ++i;  // wide prefix
      if (line[i] == '"') {
        tok.kind = Token::String;
        tok.text = ReadString(line, i, file, lineNo);
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        size_t k = i;
        while (k < line.size() && std::isalnum(static_cast<unsigned char>(line[k]))) ++k;
        std::string num = line.substr(i, k - i);
        while (!num.empty() && (num.back() == 'L' || num.back() == 'l' || num.back() == 'U' || num.back() == 'u'))
          num.pop_back();
        char* end = nullptr;
        tok.kind = Token::Number;
        tok.value = static_cast<long>(std::strtoul(num.c_str(), &end, 0));
        if (num.empty() || *end) throw ScriptError(file, lineNo, "bad number '" + line.substr(i, k - i) + "'");
        tok.text = num;
        i = k;
      } else if (IsIdentStart(c)) {
        size_t k = i;
        while (k < line.size() && IsIdentChar(line[k])) ++k;
        tok.kind = Token::Ident;
        tok.text = line.substr(i, k - i);
        i = k;
      } else {
        tok.kind = Token::Punct;
        tok.text = std::string(1, c);
        ++i;
      }
      out_.tokens.push_back(std::move(tok));
    }
  }

  // Enters with i on the opening quote and leaves it just past the closing one. A doubled quote
  // yields one quote. \x reads up to four hex digits and \0..\7 up to three octal digits ("\12"
  // gives 10); only the low byte of either is kept. An unknown escape keeps its backslash, and a
  // backslash at the end of the line is kept as is.
  static std::string ReadString(const std::string& line, size_t& i, const std::string& file, int lineNo) {
    std::string s;
    ++i;  // opening quote
    while (true) {
      if (i >= line.size()) throw ScriptError(file, lineNo, "unterminated string");
      const char c = line[i++];
      if (c == '"') {
        if (i < line.size() && line[i] == '"') {  // "" stands for one quote
          s += '"';
          ++i;
          continue;
        }
        return s;
      }
      if (c != '\\' || i >= line.size()) {
        s += c;
        continue;
      }
      const char e = line[i++];
      switch (e) {
        case 'n': s += '\n'; break;
        case 't': s += '\t'; break;
        case 'r': s += '\r'; break;
        case 'a': s += '\t'; break;  // right-aligns the rest of a menu item
        case '\\': s += '\\'; break;
        case '"': s += '"'; break;
        case 'x': {
          size_t k = i;
          while (k < line.size() && k < i + 4 && std::isxdigit(static_cast<unsigned char>(line[k]))) ++k;
          if (k == i) throw ScriptError(file, lineNo, "bad \\x escape");
          s += static_cast<char>(std::strtol(line.substr(i, k - i).c_str(), nullptr, 16));
          i = k;
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            size_t k = i - 1;
            while (k < line.size() && k < i + 2 && line[k] >= '0' && line[k] <= '7') ++k;
            s += static_cast<char>(std::strtol(line.substr(i - 1, k - i + 1).c_str(), nullptr, 8));
            i = k;
          } else {
            s += '\\';
            s += e;
          }
      }
    }
  }

  std::vector<std::string> includeDirs_;
  std::vector<Cond> conds_;
  Preprocessed out_;
  // Depth of name expansion within the current #if expression; at 16, names stop expanding.
  int depthGuard_ = 0;
  // Current unary nesting, counted by NestingGuard.
  int nesting_ = 0;
  // Names expanded so far in the current top-level #if expression.
  int expansions_ = 0;
};

}  // namespace

// A fresh Preprocessor per call, so defines never carry over from an earlier call.
Preprocessed Preprocess(const std::string& text, const std::string& path, const std::vector<std::string>& includeDirs) {
  Preprocessor pp(includeDirs);
  pp.Run(text, path, 0);
  return pp.Take();
}

}  // namespace wv::rc
