// The all-controls dialog of the demo program, driven as the display check drives it but
// headless: clicks land at the rectangles the dialog reports, and the result lines show
// what was clicked and typed. When this passes and the display check fails, the fault is
// between the real display and the window layer.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/dialog/demo/all_controls_dialog.h"
#include "platform/dialog/tests/dialog_fixture.h"

namespace wv::dlgtest {
namespace {

class AllControlsDemoTest : public DialogTest {
 protected:
  AllControlsDemoTest() {
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    layoutPath_ = (std::filesystem::path(root ? root : "/tmp") / "all_controls_layout.txt").string();
    std::filesystem::create_directories(std::filesystem::path(layoutPath_).parent_path());
    std::filesystem::remove(layoutPath_);
  }
  // True once the dialog has written its rectangles.
  bool ReadLayout() {
    std::ifstream in(layoutPath_);
    if (!in) return false;
    std::string key;
    RECT r{};
    while (in >> key >> r.left >> r.top >> r.right >> r.bottom) rects_[key] = r;
    return !rects_.empty();
  }
  // Clicks at a point given in percent of a reported rectangle, in screen coordinates.
  void ClickAt(const std::string& key, int fx = 50, int fy = 50) {
    ASSERT_TRUE(rects_.count(key)) << key;
    const RECT& r = rects_[key];
    const POINT p{r.left + (r.right - r.left) * fx / 100, r.top + (r.bottom - r.top) * fy / 100};
    win::InjectMouseMove(p);
    win::InjectMouseButton(p, win::MouseButton::Left, true);
    win::InjectMouseButton(p, win::MouseButton::Left, false);
  }

  std::string layoutPath_;
  std::map<std::string, RECT> rects_;
};

TEST_F(AllControlsDemoTest, ClicksAtTheReportedRectanglesAndKeysShowInTheResultLines) {
  CAllControlsDialog dlg;
  dlg.layoutPath = layoutPath_;
  Steps({[&] { return ReadLayout(); }, Do([&] {
           EXPECT_EQ(rects_.size(), 14u);
           ClickAt("name");
         }),
         Do([&] {
           Key(VK_END);
           Key(VK_HOME, true);
           driver_.TypeText("Wave波形1");
         }),
         // Keys only from here on: the dialog's own loop takes them, with its keyboard.
         Do([&] {
           Key(VK_TAB);
           Key('7');
           Key(VK_UP);
         }),
         Do([&] { ClickAt("spin", 50, 25); }), Do([&] { ClickAt("enable", 10); }), Do([&] { ClickAt("up", 10); }),
         Do([&] {
           Key(VK_DOWN);
           Key(VK_DOWN);
           Key(VK_TAB);
           Key(VK_TAB);
           Key(VK_DOWN);
           Key(VK_TAB, true);
           Key(VK_DOWN);
           Key(VK_RETURN);
         })});
  const INT_PTR result = dlg.DoModal();
  const std::vector<std::string> expected{"result=IDOK",
                                          "name=Wave\xE6\xB3\xA2\xE5\xBD\xA2"
                                          "1",
                                          "count=9",
                                          "factor=1.5",
                                          "enabled=0",
                                          "direction=none",
                                          "kind=\xE9\x9B\xBB\xE6\xB5\x81",
                                          "list=\xE4\xB8\x89",
                                          "memo=",
                                          "date=2024-02-29"};
  EXPECT_EQ(dlg.ResultLines(result), expected);
}

TEST_F(AllControlsDemoTest, EscapeCancelsAndKeepsTheStartingValues) {
  CAllControlsDialog dlg;
  Steps({Do([&] {
    driver_.TypeText("xyz");
    Key(VK_ESCAPE);
  })});
  const INT_PTR result = dlg.DoModal();
  const std::vector<std::string> expected{"result=IDCANCEL",
                                          "name=abc",
                                          "count=3",
                                          "factor=1.5",
                                          "enabled=1",
                                          "direction=down",
                                          "kind=\xE9\x9B\xBB\xE5\x9C\xA7",
                                          "list=\xE4\xBA\x8C",
                                          "memo=",
                                          "date=2024-02-29"};
  EXPECT_EQ(dlg.ResultLines(result), expected);
}

}  // namespace
}  // namespace wv::dlgtest
