// A small program over the platform base: it counts its runs in the settings store, writes
// and reads a text file on the emulated drive, and sums numbers in a worker thread.
#include <cstdio>

#include "platform/base/base.h"

namespace {

struct SumJob {
  int upTo;
  long long sum;
};

UINT SumWorker(LPVOID p) {
  auto* job = static_cast<SumJob*>(p);
  job->sum = 0;
  for (int i = 1; i <= job->upTo; ++i) job->sum += i;
  return 999;
}

void Say(const CString& text) { std::printf("%s\n", wv::mbcs::Cp932ToUtf8(text.view()).c_str()); }

}  // namespace

int main() {
  wv::SetAppTitle("SigmontPro");

  // Settings store: the run counter lives in the current user's software key.
  CWinAppProfile profile;
  profile.SetRegistryKey("VoDozedu");
  profile.SetProfileName("PlatformDemo");
  const UINT runs = profile.GetProfileInt("DemoSection", "Runs", 0) + 1;
  profile.WriteProfileInt("DemoSection", "Runs", static_cast<int>(runs));
  profile.WriteProfileString("DemoSection", "LastUnit", "mg/min");
  CString line;
  line.Format("実行回数: %u (設定: %s)", runs, wv::Registry::Instance().FilePath().c_str());
  Say(line);

  // Files: a text-mode file in the program folder of the emulated drive.
  const char* folder = "C:\\Program Files\\VoDozedu";
  CreateDirectory(folder, nullptr);
  CString path;
  path.Format("%s\\demo.txt", folder);
  try {
    CStdioFile out(path, CFile::modeCreate | CFile::modeWrite);
    out.WriteString("波形データ\n");
    out.WriteString("line ends with CR CR LF\r\n");
    out.Close();
    CStdioFile in(path, CFile::modeRead);
    CString text;
    while (in.ReadString(text)) {
      line.Format("読み込み: [%s] (%d バイト)", text, text.GetLength());
      Say(line);
    }
    line.Format("ファイル長: %I64u バイト", in.GetLength());
    Say(line);
  } catch (CFileException* e) {
    char message[256];
    e->GetErrorMessage(message, sizeof(message));
    AfxMessageBox(message, MB_ICONERROR);
    e->Delete();
    return 1;
  }

  // A worker thread, created suspended and waited for, as the acquisition worker is.
  SumJob job{1000, 0};
  CWinThread* worker = AfxBeginThread(SumWorker, &job, THREAD_PRIORITY_NORMAL, 10240, CREATE_SUSPENDED);
  worker->m_bAutoDelete = FALSE;
  worker->ResumeThread();
  WaitForSingleObject(worker->m_hThread, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(worker->m_hThread, &code);
  delete worker;
  line.Format("スレッドの合計: %I64d, 終了コード %lu", job.sum, code);
  Say(line);

  wv::Registry::Instance().Flush();
  return job.sum == 500500 && code == 999 ? 0 : 1;
}
