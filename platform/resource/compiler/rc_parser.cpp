// The statements of a resource script: STRINGTABLE, MENU, ACCELERATORS, DIALOG(EX), ICON and
// BITMAP; the blocks the programs carry for their editors (TEXTINCLUDE, DESIGNINFO,
// VERSIONINFO, ...) are skipped.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/base/mbcs.h"
#include "platform/controls/control_styles.h"
#include "platform/resource/compiler/rc_arith.h"
#include "platform/resource/compiler/rc_lexer.h"
#include "platform/resource/compiler/rc_script.h"
#include "platform/resource/compiler/rc_symbols.h"
#include "platform/resource/compiler/rc_version.h"

namespace wv::rc {

// Messages read "file(line): error: message", for example "app.rc(12): error: expected BEGIN".
ScriptError::ScriptError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + "(" + std::to_string(line) + "): error: " + message) {}

namespace {

namespace fs = std::filesystem;

// Resources of these types are passed over by SkipToBlockOrFile, whether they give a file name or
// a BEGIN ... END block.
const std::set<std::string> kSkippedBlocks = {"TEXTINCLUDE", "DESIGNINFO", "GUIDELINES", "AFX_DIALOG_LAYOUT",
                                              "DLGINIT",     "TOOLBAR",    "RCDATA",     "HTML"};
// Options that may follow a resource type and mean nothing to us.
const std::set<std::string> kMemoryOptions = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                              "FIXED",       "PURE",    "IMPURE"};

// A style expression: bits to set and bits that NOT clears from the statement's default.
struct Style {
  DWORD set = 0;
  DWORD clear = 0;
  // Clears first and sets afterwards, so a bit both cleared and set ends up set. For base WS_POPUP
  // | WS_BORDER with set WS_CHILD and clear WS_BORDER, the result is WS_POPUP | WS_CHILD.
  DWORD Apply(DWORD base) const { return (base & ~clear) | set; }
};

class Parser {
 public:
  // Dependencies start as every file the preprocessor read; Image adds each image file later.
  Parser(Preprocessed pp, std::string path) : pp_(std::move(pp)), path_(std::move(path)) {
    script_.dependencies = pp_.files;
  }

  // Consumes statements up to the End token, then moves the script out, so a Parser is used once.
  Script Parse() {
    while (Peek().kind != Token::End) Statement();
    return std::move(script_);
  }

 private:
  // ---- Token access ----
  const Token& Peek(size_t ahead = 0) const {
    // Clamps to the last token, which is always the End token from Take. Looking past the end
    // keeps returning End, and Next never moves beyond it.
    const size_t i = std::min(pos_ + ahead, pp_.tokens.size() - 1);
    return pp_.tokens[i];
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < pp_.tokens.size() - 1) ++pos_;
    return t;
  }
  [[noreturn]] void Fail(const Token& at, const std::string& message) const {
    // Only the End token of a script without tokens has no file; the script's own path stands in
    // for it then.
    throw ScriptError(at.file.empty() ? path_ : at.file, at.line, message);
  }
  bool IsPunct(const std::string& p, size_t ahead = 0) const {
    return Peek(ahead).kind == Token::Punct && Peek(ahead).text == p;
  }
  bool IsWord(const char* w, size_t ahead = 0) const {
    return Peek(ahead).kind == Token::Ident && Peek(ahead).text == w;
  }
  void Expect(const std::string& p) {
    if (!IsPunct(p)) Fail(Peek(), "expected '" + p + "'" + Near());
    Next();
  }
  bool Accept(const std::string& p) {
    if (!IsPunct(p)) return false;
    Next();
    return true;
  }
  std::string Near() const {
    const Token& t = Peek();
    if (t.kind == Token::End) return " at the end of the script";
    return " near '" + t.text + "'";
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  bool IsEnd() const { return IsWord("END") || IsPunct("}"); }
  void ExpectBegin() {
    if (!IsBegin()) Fail(Peek(), "expected BEGIN" + Near());
    Next();
  }
  void ExpectEnd() {
    if (!IsEnd()) Fail(Peek(), "expected END" + Near());
    Next();
  }
  // BEGIN/END and braces count interchangeably, so nested blocks of either spelling balance.
  void SkipBlock() {
    ExpectBegin();
    int depth = 1;
    while (depth > 0) {
      if (Peek().kind == Token::End) Fail(Peek(), "missing END");
      if (IsBegin())
        ++depth;
      else if (IsEnd())
        --depth;
      Next();
    }
  }

  // ---- Values ----
  std::string Text(const Token& t) {
    // Strings arrive as UTF-8 from the lexer and are kept in CP932. Characters with no CP932 form
    // make the script fail.
    auto cp932 = mbcs::TryUtf8ToCp932(t.text);
    if (!cp932) Fail(t, "text is not valid UTF-8 or has characters outside Shift-JIS");
    return *cp932;
  }
  std::string StringValue() {
    if (Peek().kind != Token::String) Fail(Peek(), "expected a string" + Near());
    return Text(Next());
  }

  // A defined name is evaluated by preprocessing its replacement text (with no include
  // directories) and parsing it with a nested Parser. That parser gets the same defines, depth + 1
  // and the shared expansion counter. The sub-tokens are relabelled with the use site, so errors
  // point at the use. #define A A+1 recurses until the depth passes 16. Text that is empty, or
  // that leaves tokens over after one expression ("1 2"), is an error. Defines take precedence
  // over built-in symbols.
  long Symbol(const Token& t, int depth = 0) {
    auto d = pp_.defines.find(t.text);
    if (d != pp_.defines.end()) {
      if (depth > 16) Fail(t, "definition of " + t.text + " refers to itself");
      Preprocessed sub = Preprocess(d->second, t.file, {});
      if (sub.tokens.size() <= 1) Fail(t, t.text + " is defined without a value");
      for (auto& token : sub.tokens) {  // faults in the definition show where it is used
        token.file = t.file;
        token.line = t.line;
      }
      if (++*expansions_ > kMaxExpansionsPerExpression) Fail(t, "the value of " + t.text + " expands too far");
      Parser inner(std::move(sub), path_);
      inner.pp_.defines = pp_.defines;
      inner.depth_ = depth + 1;
      inner.expansions_ = expansions_;
      const long v = inner.Expr();
      if (inner.Peek().kind != Token::End) Fail(t, "definition of " + t.text + " is not a number");
      return v;
    }
    const auto& builtin = BuiltinSymbols();
    auto b = builtin.find(t.text);
    if (b != builtin.end()) return b->second;
    Fail(t, "undefined symbol " + t.text);
  }

  // expr := unary (('|' | '+' | '-' | '&' | '*' | '/') unary)*
  long Expr() {
    if (depth_ == 0 && nesting_ == 0) *expansions_ = 0;  // a new expression gets a new budget
    long v = Unary();
    while (Peek().kind == Token::Punct) {
      const std::string op = Peek().text;
      if (op != "|" && op != "+" && op != "-" && op != "&" && op != "*" && op != "/") break;
      Next();
      // Errors in the operation are reported at the token after the operator, the start of the
      // right operand.
      const Token& at = Peek();
      v = Binary(at, op, v, Unary());
    }
    return v;
  }
  long Binary(const Token& at, const std::string& op, long a, long b) {
    std::string error;
    const auto v = ApplyBinary(op, a, b, error);
    if (!v) Fail(at, error);
    return *v;
  }
  // Counts nesting for unary chains and parentheses alike. The count is undone only on success; a
  // failure throws out of the whole parse.
  long Unary() {
    const Token& t = Next();
    if (++nesting_ > kMaxExpressionNesting) Fail(t, "expression nested too deeply");
    const long v = UnaryValue(t);
    --nesting_;
    return v;
  }
  long UnaryValue(const Token& t) {
    if (t.kind == Token::Number) return t.value;
    if (t.kind == Token::Punct && t.text == "-") {
      std::string error;
      const auto v = Negate(Unary(), error);
      if (!v) Fail(t, error);
      return *v;
    }
    // In values, both ~ and NOT complement every bit. Only StyleExpr gives NOT its bit-clearing
    // meaning.
    if (t.kind == Token::Punct && t.text == "~") return ~Unary();
    if (t.kind == Token::Punct && t.text == "(") {
      const long v = Expr();
      Expect(")");
      return v;
    }
    if (t.kind == Token::Ident && t.text == "NOT") return ~Unary();
    if (t.kind == Token::Ident) return Symbol(t, depth_);
    Fail(t, "expected a number or a name, found '" + t.text + "'");
  }
  // A style: "A | B | NOT C" (NOT clears a bit of the statement's default).
  Style StyleExpr() {
    Style s;
    do {
      bool negate = false;
      while (IsWord("NOT")) {
        Next();
        negate = !negate;
      }
      const long v = UnaryNoNot();
      if (negate) {
        s.clear |= static_cast<DWORD>(v);
        s.set &= ~static_cast<DWORD>(v);
      } else {
        s.set |= static_cast<DWORD>(v);
      }
    } while (Accept("|"));
    return s;
  }
  // One style term: unary values joined by + and -. A | is left for StyleExpr to read as the next
  // term.
  long UnaryNoNot() {
    long v = Unary();
    while (IsPunct("+") || IsPunct("-")) {
      const Token& at = Next();
      const std::string op = at.text;
      v = Binary(at, op, v, Unary());
    }
    return v;
  }
  // Resources are identified only by number. A name must be defined or built in; strings and
  // undefined names fail.
  UINT ResourceId(const Token& t) {
    if (t.kind == Token::Number) return static_cast<UINT>(t.value);
    if (t.kind == Token::Ident) {
      if (pp_.defines.count(t.text) || BuiltinSymbols().count(t.text)) return static_cast<UINT>(Symbol(t));
      Fail(t, "resource name " + t.text + " has no numeric id (define it in the resource header)");
    }
    Fail(t, "resources are named by numeric ids, not by '" + t.text + "'");
  }
  int IntValue() { return static_cast<int>(Expr()); }

  // ---- Statements ----
  void Statement() {
    const Token& first = Peek();
    if (first.kind == Token::Ident) {
      // LANGUAGE applies to every string table and dialog that follows, until the next LANGUAGE.
      if (first.text == "LANGUAGE") {
        Next();
        const long primary = Expr();
        Expect(",");
        const long sub = Expr();
        language_ = MAKELANGID(static_cast<unsigned>(primary), static_cast<unsigned>(sub));
        return;
      }
      if (first.text == "STRINGTABLE") {
        Next();
        StringTable();
        return;
      }
    }
    const Token idTok = Next();
    if (Peek().kind != Token::Ident) Fail(Peek(), "expected a resource type after '" + idTok.text + "'" + Near());
    const std::string type = Next().text;
    // Skipped types are checked before the id is resolved, so such resources may be named by
    // strings or undefined names.
    if (kSkippedBlocks.count(type)) {
      SkipToBlockOrFile();
      return;
    }
    if (type == "MENU") return Menu(ResourceId(idTok));
    if (type == "ACCELERATORS") return Accelerators(ResourceId(idTok));
    if (type == "DIALOG" || type == "DIALOGEX") return Dialog(ResourceId(idTok), type == "DIALOGEX");
    if (type == "ICON" || type == "BITMAP") return Image(ResourceId(idTok), type == "ICON");
    if (type == "VERSIONINFO") return VersionInfo(idTok);
    if (type == "CURSOR") {
      SkipToBlockOrFile();
      return;
    }
    Fail(idTok, "unsupported resource type " + type);
  }

  void SkipOptions() {
    while (Peek().kind == Token::Ident && kMemoryOptions.count(Peek().text)) Next();
  }
  // A skipped resource: either "file name" or a BEGIN ... END block (after optional words).
  void SkipToBlockOrFile() {
    while (!IsBegin() && Peek().kind != Token::String && Peek().kind != Token::End) Next();
    if (Peek().kind == Token::String) {
      Next();
      return;
    }
    SkipBlock();
  }

  // Language clauses before BEGIN change language_ for the rest of the script, not just this
  // table. Each entry is an id, an optional comma and one or more adjacent strings, which are
  // concatenated. seen is local, so ids must be unique within one table.
  void StringTable() {
    SkipOptions();
    while (!IsBegin()) {  // LANGUAGE, CHARACTERISTICS, VERSION of this table
      if (IsWord("LANGUAGE")) {
        Next();
        const long p = Expr();
        Expect(",");
        language_ = MAKELANGID(static_cast<unsigned>(p), static_cast<unsigned>(Expr()));
      } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Next();
        Expr();
      } else {
        Fail(Peek(), "expected BEGIN" + Near());
      }
    }
    ExpectBegin();
    std::set<UINT> seen;
    while (!IsEnd()) {
      const Token& at = Peek();
      const UINT id = static_cast<UINT>(Expr());
      Accept(",");
      std::string text = StringValue();
      while (Peek().kind == Token::String) text += StringValue();
      if (!seen.insert(id).second) Fail(at, "string id " + std::to_string(id) + " used twice");
      script_.strings.push_back({id, std::move(text), language_});
    }
    ExpectEnd();
  }

  void Menu(UINT id) {
    SkipOptions();
    // Resolves the id before parsing the body, so a bad name fails at the menu statement.
    script_.menus.emplace_back(id, MenuItems());
  }
  std::vector<MenuItem> MenuItems() {
    ExpectBegin();
    std::vector<MenuItem> items;
    while (!IsEnd()) {
      if (Peek().kind == Token::End) Fail(Peek(), "missing END of the menu");
      MenuItem item;
      if (IsWord("MENUITEM")) {
        Next();
        if (IsWord("SEPARATOR")) {
          Next();
          item.flags = MF_SEPARATOR;
        } else {
          item.text = StringValue();
          Expect(",");
          item.id = static_cast<UINT>(Expr());
          item.flags = MenuOptions();
        }
      } else if (IsWord("POPUP")) {
        // Each POPUP recurses into MenuItems, and menuDepth_ caps that recursion at 64 levels.
        if (++menuDepth_ > kMaxMenuDepth) Fail(Peek(), "menus nested too deeply");
        Next();
        item.text = StringValue();
        item.flags = MF_POPUP | MenuOptions();
        item.children = MenuItems();
        --menuDepth_;
      } else {
        Fail(Peek(), "expected MENUITEM or POPUP" + Near());
      }
      items.push_back(std::move(item));
    }
    ExpectEnd();
    return items;
  }
  // Options may be separated by commas or just spaces. The loop ends at the next MENUITEM, POPUP,
  // BEGIN or END, or at punctuation not preceded by a comma. HELP right-aligns the item.
  UINT MenuOptions() {
    UINT flags = 0;
    while (Accept(",") || (Peek().kind == Token::Ident && !IsWord("MENUITEM") && !IsWord("POPUP") && !IsWord("END") &&
                           !IsWord("BEGIN"))) {
      if (Peek().kind != Token::Ident) Fail(Peek(), "expected a menu option" + Near());
      const Token& t = Next();
      if (t.text == "GRAYED")
        flags |= MF_GRAYED;
      else if (t.text == "INACTIVE")
        flags |= MF_DISABLED;
      else if (t.text == "CHECKED")
        flags |= MF_CHECKED;
      else if (t.text == "MENUBARBREAK")
        flags |= MF_MENUBARBREAK;
      else if (t.text == "MENUBREAK")
        flags |= MF_MENUBREAK;
      else if (t.text == "HELP")
        flags |= MF_RIGHTJUSTIFY;
      else
        Fail(t, "unknown menu option " + t.text);
    }
    return flags;
  }

  void Accelerators(UINT id) {
    SkipOptions();
    ExpectBegin();
    std::vector<ACCEL> entries;
    while (!IsEnd()) {
      if (Peek().kind == Token::End) Fail(Peek(), "missing END of the accelerators");
      const Token keyTok = Peek();
      long key = 0;
      bool fromChar = false;
      if (keyTok.kind == Token::String) {
        Next();
        // "^C" gives a control character: 'C' (67) minus '@' (64) is 3. A one-character string
        // gives that byte; anything else fails.
        if (keyTok.text.size() == 2 && keyTok.text[0] == '^') {
          key = std::toupper(static_cast<unsigned char>(keyTok.text[1])) - '@';  // control character
        } else if (keyTok.text.size() == 1) {
          key = static_cast<unsigned char>(keyTok.text[0]);
          fromChar = true;
        } else {
          Fail(keyTok, "an accelerator key is one character or ^ and a letter");
        }
      } else {
        key = Expr();
      }
      Expect(",");
      ACCEL a{};
      a.cmd = static_cast<WORD>(Expr());
      bool virtKey = false, ascii = false;
      while (Accept(",")) {
        const Token& t = Next();
        if (t.text == "VIRTKEY")
          virtKey = true;
        else if (t.text == "ASCII")
          ascii = true;
        else if (t.text == "SHIFT")
          a.fVirt |= FSHIFT;
        else if (t.text == "CONTROL")
          a.fVirt |= FCONTROL;
        else if (t.text == "ALT")
          a.fVirt |= FALT;
        else if (t.text == "NOINVERT")
          a.fVirt |= FNOINVERT;
        else
          Fail(t, "unknown accelerator option " + t.text);
      }
      // With VIRTKEY, a key given as a character is upper-cased, so "a" becomes 'A'. Without
      // VIRTKEY, SHIFT and CONTROL are refused, while ALT and NOINVERT are allowed.
      if (virtKey && ascii) Fail(keyTok, "an accelerator is VIRTKEY or ASCII, not both");
      if (virtKey) {
        a.fVirt |= FVIRTKEY;
        if (fromChar) key = std::toupper(static_cast<int>(key));
      } else if (a.fVirt & (FSHIFT | FCONTROL)) {
        Fail(keyTok, "SHIFT and CONTROL need VIRTKEY");
      }
      a.key = static_cast<WORD>(key);
      entries.push_back(a);
    }
    ExpectEnd();
    script_.accelerators.emplace_back(id, std::move(entries));
  }

  void Image(UINT id, bool icon) {
    SkipOptions();
    if (Peek().kind != Token::String) Fail(Peek(), "expected the image's file name" + Near());
    const Token& t = Next();
    std::string name = t.text;
    for (auto& c : name)
      if (c == '\\') c = '/';
    // The file name is relative to the directory of the script file containing the statement,
    // whether that is the main script or an include.
    fs::path p = fs::path(t.file.empty() ? path_ : t.file).parent_path() / name;
    std::error_code error;  // an over-long or unreadable name is a fault of the script, not a crash
    if (!fs::exists(p, error) || error) Fail(t, "cannot open image file \"" + t.text + "\"");
    script_.images.push_back({id, icon, p.lexically_normal().string()});
    script_.dependencies.push_back(p.lexically_normal().string());
  }

  // ---- Version resource ----
  void VersionInfo(const Token& at) {
    if (!script_.versionBlock.empty()) Fail(at, "a second VERSIONINFO");
    VersionResource v;
    auto versionPair = [&](DWORD* pair) {
      // Reads up to four comma-separated parts, each masked to 16 bits; missing parts stay 0.
      // "1,2,3,4" packs to {0x00010002, 0x00030004}.
      DWORD parts[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        parts[i] = static_cast<DWORD>(Expr()) & 0xFFFF;
        if (!Accept(",")) break;
      }
      pair[0] = (parts[0] << 16) | parts[1];
      pair[1] = (parts[2] << 16) | parts[3];
    };
    while (!IsBegin()) {
      if (Peek().kind != Token::Ident) Fail(Peek(), "expected BEGIN" + Near());
      const Token& t = Next();
      if (t.text == "FILEVERSION") {
        versionPair(v.fileVersion);
      } else if (t.text == "PRODUCTVERSION") {
        versionPair(v.productVersion);
      } else if (t.text == "FILEFLAGSMASK") {
        v.fileFlagsMask = static_cast<DWORD>(Expr());
      } else if (t.text == "FILEFLAGS") {
        v.fileFlags = static_cast<DWORD>(Expr());
      } else if (t.text == "FILEOS") {
        v.fileOs = static_cast<DWORD>(Expr());
      } else if (t.text == "FILETYPE") {
        v.fileType = static_cast<DWORD>(Expr());
      } else if (t.text == "FILESUBTYPE") {
        v.fileSubtype = static_cast<DWORD>(Expr());
      } else {
        Fail(t, "unknown VERSIONINFO option " + t.text);
      }
    }
    v.blocks = VersionBlockBody();
    script_.versionBlock = BuildVersionBlock(v);
    // The built block must fit in 65535 bytes, or the script fails.
    if (script_.versionBlock.size() > 0xFFFF) Fail(at, "the version block is longer than 65535 bytes");
  }
  // BLOCK recurses for its children. A VALUE with strings concatenates them, drops trailing NUL
  // characters and converts to UTF-16. A VALUE with numbers stores each as a WORD, and a VALUE
  // with no data keeps empty text.
  std::vector<VersionNode> VersionBlockBody() {
    ExpectBegin();
    std::vector<VersionNode> nodes;
    while (!IsEnd()) {
      VersionNode node;
      if (IsWord("BLOCK")) {
        Next();
        node.key = StringToken();
        node.children = VersionBlockBody();
      } else if (IsWord("VALUE")) {
        Next();
        node.key = StringToken();
        node.isValue = true;
        node.isText = true;
        if (Accept(",")) {
          if (Peek().kind == Token::String) {
            std::string text;
            do {
              text += StringToken();
            } while (Accept(",") && Peek().kind == Token::String);
            while (!text.empty() && text.back() == '\0') text.pop_back();  // the old "...\0" ending
            node.text = mbcs::Utf8ToUtf16(text);
          } else {
            node.isText = false;
            do {
              node.words.push_back(static_cast<WORD>(Expr()));
            } while (Accept(","));
          }
        }
      } else {
        Fail(Peek(), "expected BLOCK, VALUE or END" + Near());
      }
      nodes.push_back(std::move(node));
    }
    ExpectEnd();
    return nodes;
  }
  // A string's UTF-8 text as written (keys and values of the version block are UTF-16 later).
  std::string StringToken() {
    if (Peek().kind != Token::String) Fail(Peek(), "expected a string" + Near());
    return Next().text;
  }

  // ---- Dialogs ----
  void Dialog(UINT id, bool extended) {
    SkipOptions();
    res::DialogTemplate d;
    d.id = id;
    d.language = language_;
    d.x = IntValue();
    Expect(",");
    d.y = IntValue();
    Expect(",");
    d.cx = IntValue();
    Expect(",");
    d.cy = IntValue();
    // The help id of a DIALOGEX is read and discarded.
    if (extended && Accept(",")) Expr();  // help id
    bool styleGiven = false, hasCaption = false, hasFont = false;
    Style style;
    while (!IsBegin()) {
      if (Peek().kind != Token::Ident) Fail(Peek(), "expected BEGIN" + Near());
      const Token& t = Next();
      if (t.text == "STYLE") {
        style = StyleExpr();
        styleGiven = true;
      } else if (t.text == "EXSTYLE") {
        d.exStyle = StyleExpr().Apply(0);
      } else if (t.text == "CAPTION") {
        d.caption = StringValue();
        hasCaption = true;
      } else if (t.text == "FONT") {
        d.pointSize = IntValue();
        Expect(",");
        d.fontFace = StringValue();
        while (Accept(",")) Expr();  // weight, italic, charset
        hasFont = true;
      } else if (t.text == "MENU" || t.text == "CLASS") {
        // The following token, the menu or class name, is skipped.
        Next();
      } else if (t.text == "LANGUAGE") {
        const long primary = Expr();
        Expect(",");
        // A LANGUAGE inside a dialog sets only this dialog's language, not language_.
        d.language = MAKELANGID(static_cast<unsigned>(primary), static_cast<unsigned>(Expr()));
      } else if (t.text == "CHARACTERISTICS" || t.text == "VERSION") {
        Expr();
      } else {
        Fail(t, "unknown dialog option " + t.text);
      }
    }
    // Without STYLE, the default is WS_POPUP | WS_BORDER | WS_SYSMENU. With STYLE, its bits start
    // from 0. CAPTION and FONT add their bits after the style is applied, so NOT cannot remove
    // them.
    DWORD base = styleGiven ? 0 : (WS_POPUP | WS_BORDER | WS_SYSMENU);
    d.style = style.Apply(base);
    if (hasCaption) d.style |= WS_CAPTION;
    if (hasFont) d.style |= DS_SETFONT;
    ExpectBegin();
    std::set<int> ids;
    while (!IsEnd()) {
      if (Peek().kind == Token::End) Fail(Peek(), "missing END of the dialog");
      const Token at = Peek();
      res::DialogItemTemplate item = Control(extended);
      // IDC_STATIC and 0 may repeat; every other control id must be unique within the dialog.
      if (item.id != IDC_STATIC && item.id != 0 && !ids.insert(item.id).second)
        Fail(at, "control id " + std::to_string(item.id) + " used twice in this dialog");
      d.items.push_back(std::move(item));
    }
    ExpectEnd();
    // A dialog id may appear once per language. The error is reported at the token after the
    // dialog's END.
    for (const auto& other : script_.dialogs)
      if (other.id == id && other.language == d.language)
        Fail(Peek(), "dialog id " + std::to_string(id) + " used twice in one language");
    script_.dialogs.push_back(std::move(d));
  }

  struct Kind {
    const char* className;
    DWORD style;
    bool hasText;
    // Bits that choose the control's kind: a statement naming a kind replaces the default one, since
    // OR-ing two kinds gives a third (CBS_SIMPLE | CBS_DROPDOWN is CBS_DROPDOWNLIST).
    DWORD kindMask = 0;
  };
  // Only COMBOBOX has a kindMask. "COMBOBOX id, x, y, cx, cy, CBS_DROPDOWNLIST" drops the default
  // CBS_SIMPLE before applying the given style, so the result is CBS_DROPDOWNLIST.
  static const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        {"LTEXT", {WC_STATIC, SS_LEFT | WS_GROUP, true}},
        {"RTEXT", {WC_STATIC, SS_RIGHT | WS_GROUP, true}},
        {"CTEXT", {WC_STATIC, SS_CENTER | WS_GROUP, true}},
        {"PUSHBUTTON", {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true}},
        {"DEFPUSHBUTTON", {WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
        {"PUSHBOX", {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true}},
        {"CHECKBOX", {WC_BUTTON, BS_CHECKBOX | WS_TABSTOP, true}},
        {"AUTOCHECKBOX", {WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true}},
        {"STATE3", {WC_BUTTON, BS_3STATE | WS_TABSTOP, true}},
        {"AUTO3STATE", {WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, true}},
        {"RADIOBUTTON", {WC_BUTTON, BS_RADIOBUTTON, true}},
        {"AUTORADIOBUTTON", {WC_BUTTON, BS_AUTORADIOBUTTON, true}},
        {"GROUPBOX", {WC_BUTTON, BS_GROUPBOX, true}},
        {"EDITTEXT", {WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
        {"COMBOBOX", {WC_COMBOBOX, CBS_SIMPLE | WS_TABSTOP, false, CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST}},
        {"LISTBOX", {WC_LISTBOX, LBS_NOTIFY | WS_BORDER, false}},
        {"SCROLLBAR", {WC_SCROLLBAR, SBS_HORZ, false}},
    };
    return kinds;
  }

  // One control statement; coordinates "x, y, cx, cy", then optional style, exstyle, help id.
  res::DialogItemTemplate Control(bool extended) {
    if (Peek().kind != Token::Ident) Fail(Peek(), "expected a control" + Near());
    const Token kw = Next();
    res::DialogItemTemplate item;
    DWORD base = WS_CHILD | WS_VISIBLE;
    // The generic form is text, id, class, style, rect, then the optional trailer. A quoted class
    // name is used verbatim, and a bare name must be one ClassByMacro knows.
    if (kw.text == "CONTROL") {
      ItemText(item);
      Expect(",");
      item.id = IntValue();
      Expect(",");
      if (Peek().kind == Token::String) {
        item.className = Next().text;
      } else if (Peek().kind == Token::Ident) {
        item.className = ClassByMacro(Next());
      } else {
        Fail(Peek(), "expected the control's class name" + Near());
      }
      Expect(",");
      item.style = StyleExpr().Apply(base);
      Expect(",");
      Rect(item);
      Trailer(item, extended);
      return item;
    }
    // ICON gives only a position; its size, style, exstyle and help id follow only when a comma
    // comes after y.
    if (kw.text == "ICON") {
      ItemText(item);
      Expect(",");
      item.id = IntValue();
      Expect(",");
      item.x = IntValue();
      Expect(",");
      item.y = IntValue();
      item.className = WC_STATIC;
      item.style = base | SS_ICON;
      if (Accept(",")) {
        item.cx = IntValue();
        Expect(",");
        item.cy = IntValue();
        if (Accept(",")) item.style = StyleExpr().Apply(item.style);
        if (Accept(",")) item.exStyle = StyleExpr().Apply(0);
        if (extended && Accept(",")) Expr();
      }
      return item;
    }
    auto k = Kinds().find(kw.text);
    if (k == Kinds().end()) Fail(kw, "unknown control " + kw.text);
    item.className = k->second.className;
    if (k->second.hasText) {
      ItemText(item);
      Expect(",");
    }
    item.id = IntValue();
    Expect(",");
    Rect(item);
    item.style = base | k->second.style;
    // A style given for a listed control is applied over WS_CHILD | WS_VISIBLE and the kind's
    // default; without one, that default stands.
    if (Accept(",")) {
      const Style given = StyleExpr();
      if (given.set & k->second.kindMask) item.style &= ~k->second.kindMask;
      item.style = given.Apply(item.style);
      Trailer(item, extended);
    }
    return item;
  }
  void ItemText(res::DialogItemTemplate& item) {
    if (Peek().kind == Token::String)
      item.text = StringValue();
    else
      item.imageId = static_cast<UINT>(Expr());  // an icon or bitmap id
  }
  void Rect(res::DialogItemTemplate& item) {
    item.x = IntValue();
    Expect(",");
    item.y = IntValue();
    Expect(",");
    item.cx = IntValue();
    Expect(",");
    item.cy = IntValue();
  }
  // The exstyle starts from 0. Only extended dialogs read a help id (discarded) and a BEGIN ...
  // END creation-data block (skipped).
  void Trailer(res::DialogItemTemplate& item, bool extended) {
    if (Accept(",")) item.exStyle = StyleExpr().Apply(0);
    if (extended && Accept(",")) Expr();     // help id
    if (extended && IsBegin()) SkipBlock();  // creation data
  }
  // Accepts both the macro names and the bare class names, mapping each to the same class;
  // anything else fails.
  std::string ClassByMacro(const Token& t) {
    static const std::map<std::string, std::string> names = {{"WC_BUTTON", WC_BUTTON},
                                                             {"WC_STATIC", WC_STATIC},
                                                             {"WC_EDIT", WC_EDIT},
                                                             {"WC_COMBOBOX", WC_COMBOBOX},
                                                             {"WC_LISTBOX", WC_LISTBOX},
                                                             {"WC_SCROLLBAR", WC_SCROLLBAR},
                                                             {"UPDOWN_CLASS", UPDOWN_CLASS},
                                                             {"PROGRESS_CLASS", PROGRESS_CLASS},
                                                             {"WC_LISTVIEW", WC_LISTVIEW},
                                                             {"DATETIMEPICK_CLASS", DATETIMEPICK_CLASS},
                                                             {"WC_TABCONTROL", WC_TABCONTROL},
                                                             {"BUTTON", WC_BUTTON},
                                                             {"STATIC", WC_STATIC},
                                                             {"EDIT", WC_EDIT},
                                                             {"COMBOBOX", WC_COMBOBOX},
                                                             {"LISTBOX", WC_LISTBOX},
                                                             {"SCROLLBAR", WC_SCROLLBAR}};
    auto it = names.find(t.text);
    if (it == names.end()) Fail(t, "unknown control class " + t.text);
    return it->second;
  }

  Preprocessed pp_;
  std::string path_;
  size_t pos_ = 0;
  // Expansion depth of a nested parser; 0 in the top-level parser.
  int depth_ = 0;
  // Current unary nesting; Expr resets the expansion budget only when this and depth_ are 0.
  int nesting_ = 0;
  static constexpr int kMaxMenuDepth = 64;  // far deeper than any menu a user could open
  int menuDepth_ = 0;
  // Shared by a parser and the parsers it starts for the names it expands.
  std::shared_ptr<int> expansions_ = std::make_shared<int>(0);
  // The language of the last top-level or STRINGTABLE LANGUAGE clause; 0 until one appears.
  LANGID language_ = 0;
  Script script_;
};

}  // namespace

Script CompileText(const std::string& utf8Text, const std::string& path, const std::vector<std::string>& includeDirs) {
  std::string text = utf8Text;
  // A leading UTF-8 byte-order mark is removed before preprocessing, so it cannot become a token.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // byte-order mark
  Parser parser(Preprocess(text, path, includeDirs), path);
  return parser.Parse();
}

Script CompileFile(const std::string& path, const std::vector<std::string>& includeDirs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path, 0, "cannot open the script");
  std::ostringstream text;
  text << in.rdbuf();
  return CompileText(text.str(), path, includeDirs);
}

}  // namespace wv::rc
