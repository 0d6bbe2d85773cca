// The waveform job with a record of two noisy channels (inputs 1 and 4) read through the wave
// bar, for the tests that run the editing dialogs as a user does: helpers to find a dialog,
// click its controls through the input queue, and keep or put back the record so that the
// engine's own result can be computed on the same data.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/ui_driver.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/files/testing/wave_image.h"

class EditingDialogs : public WaveSideBars {
 protected:
  static constexpr int kFrames = 5000;  // 5 s at 1 ms
  static constexpr int kFirst = 0;      // CH1
  static constexpr int kFourth = 3;     // CH4

  void SetUp() override {
    WaveSideBars::SetUp();
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\noisy.WAD"), std::ios::binary) << NoisyRecord().Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\noisy.WAD"));
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kFrames);
  }

  // CH1: a 5 Hz sine with noise; CH4: a slow sine on a ramp with noise, one sample at -32768.
  static ByteImage NoisyRecord() {
    ByteImage image = MakeWaveImage(kFrames, 2);
    unsigned seed = 12345;
    auto noise = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % 801) - 400;
    };
    for (int f = 0; f < kFrames; ++f) {
      const double t = f / 1000.0;
      const int a = static_cast<int>(std::lround(6000 * std::sin(2 * 3.141592653589793 * 5 * t))) + noise();
      int b = static_cast<int>(std::lround(4000 * std::sin(2 * 3.141592653589793 * 0.7 * t) + 2 * f - 5000)) + noise();
      if (f == 1234) b = -32768;
      image.I16(11456 + 4 * f, static_cast<std::int16_t>(a));
      image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(b));
    }
    return image;
  }

  // Chooses enabled text item n of a wave-bar popup with the keys and nothing else (the base's
  // chooser sends an Escape after Enter, which a dialog the item opens would take as 中止).
  void ChooseItem(int button, int n) {
    run.Driver().WhenIdle([n] {
      if (!wv::win::OpenPopupMenuWindow()) return false;
      for (int i = 0; i <= n; ++i) Inject(VK_DOWN);
      Inject(VK_RETURN);
      return true;
    });
    run.Driver().ClickControl(WaveButton(button));
    run.Driver().PumpUntilIdle();
  }

  static std::vector<std::int16_t> Samples(int channel) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(g_pRecCondition->LiveHeader().samplesPerChannel));
    g_pRecCondition->ReadChannelSection(channel, 0, static_cast<int>(out.size()), out.data());
    return out;
  }

  // The record as it stands (header block and both recorded channels), to be put back later.
  struct Record {
    WvWaveHeader header{};
    std::array<std::vector<std::int16_t>, 16> channels;
  };
  static Record Keep() {
    Record r;
    r.header = g_pRecCondition->LiveHeader();
    for (int c = 0; c < wv::kChannelCount; ++c)
      if (r.header.inputFlags[c] == 1) r.channels[c] = Samples(c);
    return r;
  }
  static void PutBack(const Record& r) {
    g_pRecCondition->LiveHeader() = r.header;
    g_pRecCondition->BuildActiveChannelMap();
    for (int c = 0; c < wv::kChannelCount; ++c)
      if (!r.channels[c].empty())
        g_pRecCondition->WriteChannelSection(c, 0, static_cast<int>(r.channels[c].size()), r.channels[c].data());
  }
  static bool SameRecord(const Record& a, const Record& b) {
    return std::memcmp(&a.header, &b.header, sizeof a.header) == 0 && a.channels == b.channels;
  }

  // A visible top-level window with this caption (CP932), or null.
  static HWND Dialog(const char* caption) {
    HWND w = wv::uitest::UiDriver::FindByCaption(caption);
    return w && ::IsWindowVisible(w) ? w : nullptr;
  }
  // A visible top-level window with this caption that has (or has not) control `id`.
  static HWND DialogWith(const char* caption, int id, bool with = true) {
    for (HWND w : wv::uitest::UiDriver::TopLevelWindows()) {
      char text[128] = {};
      ::GetWindowText(w, text, sizeof text);
      if (::IsWindowVisible(w) && std::string(text) == caption && (Item(w, id) != nullptr) == with) return w;
    }
    return nullptr;
  }
  static HWND Item(HWND dialog, int id) { return wv::uitest::UiDriver::FindControl(dialog, id); }
  static void InjectKey(HWND focus, int vk) {
    ::SetFocus(focus);
    Inject(vk);
  }
  static bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static void SelectOption(HWND dialog, int comboId, const char* text) {
    ::SendMessage(Item(dialog, comboId), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  }

  void EditShot(HWND window, const std::string& name) {
    std::filesystem::create_directories(WV_EDITING_SHOTS);
    wv::apptest::Shot(run.Driver(), window, std::string(WV_EDITING_SHOTS) + "/" + name + ".png");
  }
  void EditScreenShot(const std::string& name) {
    std::filesystem::create_directories(WV_EDITING_SHOTS);
    wv::apptest::ScreenShot(run.Driver(), std::string(WV_EDITING_SHOTS) + "/" + name + ".png");
  }
};
