// The wave bar's five popup menus as they open on the screen: under their button, the button shown
// pressed while the menu is up, and each text item enabled or greyed by whether a record is open;
// and the keys of the file dialog an item opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_steps.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/wave_job_bar.h"

namespace {

namespace bars = wv::bars;

// What was seen while a popup was up.
struct OpenPopup {
  RECT rect{};
  bool buttonPressed = false;
  std::vector<bool> textEnabled;  // text items only, in menu order
  int separators = 0;
};

class WaveBarPopups : public WaveSideBars {
 protected:
  // Clicks wave-bar button `button`, looks at the popup it opens, takes its picture and closes
  // it with Escape.
  OpenPopup Look(int button, const std::string& shotName) {
    OpenPopup seen;
    run.Driver().WhenIdle([&, button] {
      HWND menu = wv::win::OpenPopupMenuWindow();
      if (!menu) return false;
      ::GetWindowRect(menu, &seen.rect);
      seen.buttonPressed = (::SendMessage(WaveButton(button), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
      auto* bar = static_cast<CJobBarWaveDlg*>(g_pJobBar->Bar(bars::kWaveBar));
      if (bar->popup.openMenu) {
        HMENU handle = bar->popup.openMenu->m_hMenu;
        for (int i = 0, n = ::GetMenuItemCount(handle); i < n; ++i) {
          const UINT state = ::GetMenuState(handle, i, MF_BYPOSITION);
          if (state & MF_SEPARATOR)
            ++seen.separators;
          else
            seen.textEnabled.push_back((state & MF_GRAYED) == 0);
        }
      }
      Shot(menu, shotName);
      Inject(VK_ESCAPE);
      return true;
    });
    run.Driver().ClickControl(WaveButton(button));
    run.Driver().PumpUntilIdle();
    return seen;
  }
};

TEST_F(WaveBarPopups, EachOpensUnderItsPressedButtonWithItsItemsGreyedWithoutARecord) {
  struct Case {
    int button;
    const char* name;
    std::vector<bool> withoutRecord;  // enabled text items without a record; with one all are
  };
  const bool o = true, x = false;
  const Case cases[] = {
      {0, "file", {o, o, x, x, x, x, x, x, o, o}},  // the readers only
      {1, "analysis", {x, x, x, o}},                // the filter design needs no record
      {2, "calculation", {x, x, x, x, x, x}},
      {3, "wave_edit", {x, x, x, x, x, x, x, x, x, x}},
      {4, "options", {o, o, x, x, x, x, x, x, x, x}},
  };
  for (const bool withRecord : {false, true}) {
    if (withRecord) OpenRecord(3000);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withRecord ? " with a record" : " without"));
      const OpenPopup seen = Look(c.button, std::string("popup_") + c.name + (withRecord ? "_record" : "_empty"));
      RECT button{};
      ::GetWindowRect(WaveButton(c.button), &button);
      EXPECT_EQ(seen.rect.left, button.left);
      EXPECT_EQ(seen.rect.top, button.bottom);
      EXPECT_TRUE(seen.buttonPressed);
      EXPECT_EQ(::SendMessage(WaveButton(c.button), BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "released after";
      EXPECT_EQ(seen.textEnabled, withRecord ? std::vector<bool>(c.withoutRecord.size(), true) : c.withoutRecord);
      EXPECT_EQ(seen.separators, static_cast<int>(c.withoutRecord.size()) - 1);  // between the texts
    }
  }
  // With a popup open the screen shows it hanging from its button.
  run.Driver().WhenIdle([this] {
    if (!wv::win::OpenPopupMenuWindow()) return false;
    ScreenShot("wave_bar_options_popup");
    Inject(VK_ESCAPE);
    return true;
  });
  run.Driver().ClickControl(WaveButton(wv::bars::kOptionsButton));
  run.Driver().PumpUntilIdle();
}

TEST_F(WaveBarPopups, ARecordWhoseEditingIsProhibitedOffersNoItemThatRewritesItsSamples) {
  OpenRecord(3000);
  struct Case {
    int prohibit;
    std::vector<bool> calculation, waveEdit;
  };
  const bool o = true, x = false;
  const Case cases[] = {
      {1, {x, x, x, x, x, o}, std::vector<bool>(10, false)},  // the index computation only reads
      {0, std::vector<bool>(6, true), std::vector<bool>(10, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prohibit);
    g_pRecCondition->LiveHeader().waveEditProhibit = c.prohibit;
    EXPECT_EQ(Look(2, "popup_calculation_prohibit" + std::to_string(c.prohibit)).textEnabled, c.calculation);
    EXPECT_EQ(Look(3, "popup_wave_edit_prohibit" + std::to_string(c.prohibit)).textEnabled, c.waveEdit);
  }
}

// The file dialog of 波形読込 belongs to the wave bar, which keeps every key but Tab, Enter and
// the arrows from its own buttons: none of the dialog's keys reach it. Its name field edits with
// the keys, Escape cancels and Enter opens the named record.
TEST_F(WaveBarPopups, TheReadDialogsNameFieldEditsWithTheKeysAndEscapeAndEnterEndIt) {
  using wv::uitest::Do, wv::uitest::kShift, wv::uitest::QueueCharacters, wv::uitest::QueueKey;
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::ofstream(*wv::ToLinuxPath("C:\\data\\rec.WAD"), std::ios::binary) << MakeWaveImage(3000).Str();
  wv::commdlg::UseRealDialogs(true);
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Enter");
    HWND dialog = nullptr;
    const auto name = [&] { return Text(::GetDlgItem(dialog, wv::apptest::kFileDialogNameEdit)); };
    wv::uitest::RunSteps(run.Driver(), {[&] {
                                          dialog = wv::uitest::UiDriver::FindByCaption("ファイルを開く");
                                          return dialog != nullptr;
                                        },
                                        Do([&] {
                                          EXPECT_EQ(::GetWindow(dialog, GW_OWNER), waveBar);
                                          EXPECT_EQ(::GetFocus(),
                                                    ::GetDlgItem(dialog, wv::apptest::kFileDialogNameEdit));
                                          QueueCharacters("xyz");
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "xyz");
                                          QueueKey(VK_HOME, kShift);
                                          QueueCharacters("rec1.WAD");
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "rec1.WAD");
                                          for (int i = 0; i < 4; ++i) QueueKey(VK_LEFT);
                                          QueueKey(VK_BACK);
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "rec.WAD");
                                          QueueKey(VK_HOME);
                                          QueueKey(VK_DELETE);
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "ec.WAD");
                                          QueueCharacters("r");
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "rec.WAD");
                                          QueueKey(VK_HOME);
                                          QueueCharacters("C:\\data\\");
                                        }),
                                        Do([&] {
                                          EXPECT_EQ(name(), "C:\\data\\rec.WAD");
                                          if (!escape) ScreenShot("wave_read_dialog_typed");
                                          QueueKey(escape ? VK_ESCAPE : VK_RETURN);
                                        })});
    run.Driver().WhenIdle([] {
      if (!wv::win::OpenPopupMenuWindow()) return false;
      QueueKey(VK_DOWN);  // 波形読込, the first item
      QueueKey(VK_RETURN);
      return true;
    });
    run.Driver().ClickControl(WaveButton(wv::bars::kFileButton));
    run.Driver().PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(dialog)) << "the dialog has ended";
    const bool named = Text(run.FrameHwnd()).find("file = rec") != std::string::npos;
    EXPECT_EQ(named, !escape) << "the caption names the record once it is open";
    if (!escape) {
      EXPECT_EQ(g_pWaveGraph->displayOrder.count, 2) << "its two channels show";
    }
  }
  wv::commdlg::UseRealDialogs(false);
}

}  // namespace
