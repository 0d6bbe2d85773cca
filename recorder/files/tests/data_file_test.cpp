// The data-file object's shared pieces: the file-type table, the dispatcher's codes and the
// folders made at start-up.
#include <filesystem>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/files/tests/files_fixture.h"

namespace {
using namespace wv::files;

// Each test works on the data-file object that the files fixture publishes, in its freshly built
// state.
class DataFile : public FilesFixture {};

// Filters are pairs of description and pattern joined by pipes and closed by a double pipe, and
// entry 18 offers three patterns. Entry 19 has neither a filter nor an extension.
TEST_F(DataFile, TheTableHoldsTheExtensionsAndFiltersOfTheTwentyTypes) {
  const CWvFileTypeTable& t = dataFile.fileTypes;
  EXPECT_EQ(t.Entry(0).filter, "ﾃﾞｰﾀﾌｧｲﾙ(*.WAD)|*.WAD||");
  EXPECT_EQ(t.Entry(12).filter, "ﾃﾞｰﾀﾌｧｲﾙ(*.hdr)|*.hdr||");
  EXPECT_EQ(t.Entry(18).filter, "ﾃﾞｰﾀﾌｧｲﾙ(*.CSV)|*.CSV|ﾃﾞｰﾀﾌｧｲﾙ(*.TXT)|*.TXT|すべて(*.*)|*.*||");
  EXPECT_EQ(t.Entry(19).filter, "");
  EXPECT_EQ(t.Entry(19).defaultExtension, "");
  // Indices 0 to 18 each have a default extension, and some of them repeat: .CSV three times and
  // .WAD twice.
  const char* extensions[] = {".WAD", ".BID", ".WRP", ".CAP", ".GSP", ".TXT", ".CSV", ".BMP", ".RRD", ".HDH",
                              ".HDD", ".CSV", ".hdr", ".dat", ".bin", ".EDF", ".WAD", ".MSG", ".CSV"};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(t.Entry(i).defaultExtension, extensions[i]) << i;
  // A freshly built object starts in export mode 0 with a thinning number of 9.
  EXPECT_EQ(dataFile.exportMode, 0);
  EXPECT_EQ(dataFile.thinningNumber, 9);
}

TEST_F(DataFile, CodesWithoutAnOperationAnswerAtOnce) {
  // Codes 8 and 25 return kNoOutcome. The unused codes and -1 return -1, and none of them needs a
  // scripted dialog.
  for (int code : {8, 25}) EXPECT_EQ(dataFile.RunFileOperation(code), kNoOutcome) << code;
  for (int code : {16, 17, 19, 20, 26, -1}) EXPECT_EQ(dataFile.RunFileOperation(code), -1) << code;
  // Code 9 with a mode outside 0..2 writes nothing and yields 0; with nothing to export (no
  // display window here) it yields -1 without a dialog.
  dataFile.exportMode = 7;
  EXPECT_EQ(dataFile.RunFileOperation(9), 0);
  dataFile.exportMode = kExportAllSamples;
  EXPECT_EQ(dataFile.RunFileOperation(9), -1);
  // Neither export attempt opened a file dialog, so both outcomes are decided before the save
  // dialog.
  EXPECT_TRUE(wv::commdlg::FileDialogsShown().empty());
}

TEST_F(DataFile, FoldersAreMadeUnderProgramFilesOrTheDriveRoot) {
  // Without a Program Files folder the folders are made directly under the drive root. Once that
  // folder exists, a second call places them beneath it.
  std::filesystem::remove_all(*wv::ToLinuxPath("C:\\Program Files"));
  std::filesystem::remove_all(*wv::ToLinuxPath("C:\\VoDozedu"));
  EXPECT_EQ(dataFile.PrepareFolders(), 1);
  EXPECT_EQ(dataFile.systemFolder, "C:\\VoDozedu");
  EXPECT_EQ(dataFile.tempFolder, "C:\\VoDozedu\\WvTmpData");
  EXPECT_TRUE(std::filesystem::is_directory(*wv::ToLinuxPath("C:\\VoDozedu\\WvTmpData")));
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\Program Files"));
  EXPECT_EQ(dataFile.PrepareFolders(), 1);
  EXPECT_EQ(dataFile.tempFolder, "C:\\Program Files\\VoDozedu\\WvTmpData");
  EXPECT_TRUE(std::filesystem::is_directory(*wv::ToLinuxPath(dataFile.tempFolder)));
}

}  // namespace
