// The document's members, the folder list and the spin-control reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>

#include "platform/base/files.h"
#include "recorder/app/file_mapping.h"
#include "recorder/app/sigmont_doc.h"
#include "recorder/bars/time_spin_controls.h"
#include "recorder/core/published.h"

namespace {

TEST(RecorderDocument, MembersAreValueInitialisedAndOnlyTheDocumentIsPublishedBeforeStartUp) {
  // Storage full of garbage, as the allocator may hand it out.
  alignas(CSigmontProDoc) static unsigned char storage[sizeof(CSigmontProDoc)];
  // Filling the storage with 0xCD means any member the constructor leaves unset reads as nonzero,
  // so the zero checks below prove the constructor itself clears it.
  std::memset(storage, 0xCD, sizeof storage);
  // Placement new into static storage means no delete follows; the destructor is run by hand
  // further down.
  auto* doc = new (storage) CSigmontProDoc;
  EXPECT_EQ(doc->answerWord, 0);
  const CWvJobState zero{};
  // The whole job state is compared bytewise with a value-initialised one instead of field by
  // field.
  EXPECT_EQ(std::memcmp(&doc->jobState, &zero, sizeof zero), 0);
  EXPECT_EQ(doc->recordEngine.boardPresent, 0);
  EXPECT_EQ(doc->recordEngine.state, 0);
  EXPECT_EQ(doc->recordEngine.fileLoaded, 0);
  EXPECT_EQ(doc->recordEngine.deviceName[0], '\0');
  EXPECT_EQ(doc->jobBars.busy, 0);
  EXPECT_EQ(doc->indexData.block.rowCount, 0);
  // The reserved word starts at 2, not zero, so this field is set by the constructor.
  EXPECT_EQ(doc->indexData.block.reservedWord, 2);
  EXPECT_EQ(doc->threadObject.running, 0);
  EXPECT_EQ(doc->fileMapping.mapped, 0);
  EXPECT_EQ(doc->bmpCapture.pixels, nullptr);
  EXPECT_EQ(doc->bmpCapture.held, 0);
  EXPECT_EQ(doc->sampleMemory.buffer, nullptr);
  // The loop starts at slot 1, so slot 0 is not checked here.
  for (int slot = 1; slot < wv::bars::kSlotCount; ++slot) EXPECT_EQ(doc->jobBars.Bar(slot), nullptr);
  // Constructing the document publishes only g_pDocument; the member pointers stay null until
  // PublishDocumentMembers runs.
  EXPECT_EQ(g_pDocument, doc);
  EXPECT_EQ(g_pView, nullptr);
  EXPECT_EQ(g_pJobState, nullptr);
  EXPECT_EQ(g_pMemDC, nullptr);
  // Publishing points each global at the matching document member, but g_pView is still left null.
  PublishDocumentMembers(doc);
  EXPECT_EQ(g_pJobState, &doc->jobState);
  EXPECT_EQ(g_pFileMapping, &doc->fileMapping);
  EXPECT_EQ(g_pBmpCapture, &doc->bmpCapture);
  EXPECT_EQ(g_pClipboardBitmap, &doc->clipboardBitmap);
  EXPECT_EQ(g_pBitmapButton, &doc->bitmapButtons);
  EXPECT_EQ(g_pLineCursors, doc->waveGraph.cursors.get());
  EXPECT_EQ(g_pWaveGraph, &doc->waveGraph);
  EXPECT_EQ(g_pGraphScale, &doc->waveGraph.graphScale);
  EXPECT_EQ(g_pView, nullptr);
  // Running the destructor clears the published pointers again, so a later test starts with null
  // globals.
  doc->~CSigmontProDoc();
  EXPECT_EQ(g_pDocument, nullptr);
  EXPECT_EQ(g_pJobState, nullptr);
}

TEST(RecorderDocument, TheBitmapButtonObjectLoadsTheSixLamps) {
  CWvBitmapButtonFunc buttons;
  for (int slot = 0; slot < wv::bars::kLampBitmapCount; ++slot) {
    // ASSERT stops the loop before GetBitmap is called on a null bitmap, and the slot index is
    // streamed into the failure message.
    ASSERT_NE(buttons.Bitmap(slot), nullptr) << slot;
    EXPECT_EQ(buttons.bitmaps[slot].resourceId, wv::bars::kLampBitmapIds[slot]);
    BITMAP bm{};
    buttons.Bitmap(slot)->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 21);
    EXPECT_EQ(bm.bmHeight, 21);
  }
  // After release, slot 0 has no bitmap and a zero resource id.
  buttons.ReleaseBitmaps();
  EXPECT_EQ(buttons.Bitmap(0), nullptr);
  EXPECT_EQ(buttons.bitmaps[0].resourceId, 0u);
}

TEST(RecorderDocument, FolderPathFollowsTheProgramFilesFolderOfTheWindowsDrive) {
  const std::string programFiles = *wv::ToLinuxPath("C:\\Program Files");
  // With the Program Files folder removed, BuildFolderPath falls back to the drive root.
  std::filesystem::remove_all(programFiles);
  EXPECT_EQ(BuildFolderPath(), "C:\\VoDozedu");
  std::filesystem::create_directories(programFiles);
  EXPECT_EQ(BuildFolderPath(), "C:\\Program Files\\VoDozedu");
  // Releasing a holder that never mapped anything closes nothing.
  CWvFileMappingFunc holder;
  // Release on a holder that never mapped anything must leave mapped at 0 and the view empty.
  holder.Release();
  EXPECT_EQ(holder.mapped, 0);
  EXPECT_STREQ(holder.view, "");
  EXPECT_EQ(holder.folders.systemFolderPath, "C:\\Program Files\\VoDozedu");
}

TEST(RecorderDocument, DataFileFoldersAreCreatedWhenMissing) {
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\Program Files"));
  // The program folder is deleted first, so the first PrepareFolders has to create both folders.
  std::filesystem::remove_all(*wv::ToLinuxPath("C:\\Program Files\\VoDozedu"));
  CWvDataFileFunc files;
  files.PrepareFolders();
  EXPECT_EQ(files.tempFolder, "C:\\Program Files\\VoDozedu\\WvTmpData");
  EXPECT_TRUE(std::filesystem::is_directory(*wv::ToLinuxPath(files.tempFolder)));
  // A second call must also work when the folders already exist.
  files.PrepareFolders();  // a second start finds them
  EXPECT_TRUE(std::filesystem::is_directory(*wv::ToLinuxPath(files.systemFolder)));
}

TEST(RecorderTimeSpin, TheChangingControlWrapsAndTheOthersReadTheirPositions) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "spins", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
  CSpinButtonCtrl spins[3];
  const int positions[3] = {12, 34, 56};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(spins[i].Create(WS_CHILD | WS_VISIBLE, CRect(10 + 40 * i, 10, 30 + 40 * i, 40), &parent, 100 + i));
    // All three controls share the range 0 to 744, so the minutes and seconds wraps to 59 come
    // from ReadTimeSpinControls, not from the control range.
    spins[i].SetRange32(0, 744);
    spins[i].SetPos32(positions[i]);
  }
  struct Case {
    int which, position, delta, h, m, s;
  };
  // For example, hours at 0 with delta -1 wraps to 744, minutes at 0 with delta -1 wraps to 59,
  // and seconds at 30 with delta -1 gives 29; which 3 matches no control, so all three read their
  // set positions 12, 34 and 56.
  const Case cases[] = {
      {0, 0, -1, 744, 34, 56}, {0, 744, 1, 0, 34, 56}, {0, 100, 1, 101, 34, 56}, {1, 0, -1, 12, 59, 56},
      {1, 59, 1, 12, 0, 56},   {2, 0, -1, 12, 34, 59}, {2, 30, -1, 12, 34, 29},  {3, 5, 1, 12, 34, 56},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes any output the reader leaves unwritten fail the checks.
    int h = -1, m = -1, s = -1;
    ReadTimeSpinControls(c.which, c.position, c.delta, &spins[0], &spins[1], &spins[2], &h, &m, &s);
    EXPECT_EQ(h, c.h) << c.which << " " << c.position;
    EXPECT_EQ(m, c.m) << c.which << " " << c.position;
    EXPECT_EQ(s, c.s) << c.which << " " << c.position;
  }
  parent.DestroyWindow();
}

}  // namespace
