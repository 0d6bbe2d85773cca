// Saving a settings store that holds one very long value: by a flush, and by the save at the end
// of a process. The registry tests check that such a store is saved whole and only catch a save
// that takes minutes; how fast it goes is measured here.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/files.h"
#include "platform/base/registry.h"

namespace {

using wv::Hive;
using wv::Registry;

// A private platform root under /tmp whose store holds a 20 MB line of text, for one benchmark.
class HugeStore {
 public:
  HugeStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wv-registry-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    wv::SetPlatformRoot(root_);
    std::string text;
    while (text.size() < (20u << 20)) text += "発汗量 12.5 mg/min\\\"x\"; ";
    size_ = text.size();
    Registry::Instance().SetString(Hive::CurrentUser, "Software\\Huge", "Text", text);
    Registry::Instance().Flush();
  }
  ~HugeStore() {
    Registry::Instance().DeleteTree(Hive::CurrentUser, "Software\\Huge");
    Registry::Instance().Flush();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  HugeStore(const HugeStore&) = delete;
  HugeStore& operator=(const HugeStore&) = delete;
  std::size_t size() const { return size_; }

 private:
  std::string root_;
  std::size_t size_ = 0;
};

void BM_FlushStoreWithA20MbValue(benchmark::State& state) {
  HugeStore store;
  DWORD runs = 0;
  for (auto _ : state) {
    Registry::Instance().SetDword(Hive::CurrentUser, "Software\\Huge", "Runs", ++runs);
    if (Registry::Instance().Flush() != ERROR_SUCCESS) state.SkipWithError("the store was not saved");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.size()));
}
BENCHMARK(BM_FlushStoreWithA20MbValue)->Unit(benchmark::kMillisecond);

// A child process changes the store and ends: the save on the way out, and the end itself.
void BM_EndOfAProcessWithA20MbStore(benchmark::State& state) {
  HugeStore store;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      Registry::Instance().SetDword(Hive::CurrentUser, "Software\\Huge", "Runs", 2);
      std::exit(0);  // the store is saved on the way out
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the child process failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.size()));
}
BENCHMARK(BM_EndOfAProcessWithA20MbStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
