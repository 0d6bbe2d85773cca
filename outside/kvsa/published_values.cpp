/*
 * Notes, through the registry's write observer, each machine-tree key written between NoteBefore
 * and NoteAfter, then keeps every value those keys hold so that RestoreMissing can put back any
 * value the store has lost. The observer captures this, so the object must outlive the window
 * between the two Note calls.
 */
#include "outside/kvsa/published_values.h"

namespace kvsa {

void PublishedValues::NoteBefore() {
  writtenKeys_.clear();
  wv::Registry::Instance().SetWriteObserver([this](wv::Hive hive, const std::string& path, const std::string&) {
    if (hive == wv::Hive::LocalMachine) writtenKeys_.insert(path);
  });
}

void PublishedValues::NoteAfter() {
  wv::Registry& store = wv::Registry::Instance();
  store.SetWriteObserver({});
  published_.clear();
  for (const std::string& key : writtenKeys_)
    for (const std::string& name : store.ValueNames(wv::Hive::LocalMachine, key))
      if (std::optional<wv::RegValue> value = store.GetValue(wv::Hive::LocalMachine, key, name))
        published_.emplace(Where{key, name}, std::move(*value));
  writtenKeys_.clear();
}

bool PublishedValues::RestoreMissing() {
  wv::Registry& store = wv::Registry::Instance();
  bool restored = false;
  for (const auto& [where, value] : published_)
    if (!store.GetValue(wv::Hive::LocalMachine, where.first, where.second)) {
      store.SetValue(wv::Hive::LocalMachine, where.first, where.second, value);
      restored = true;
    }
  // One save covers every restored value, and there is no save when nothing was missing.
  if (restored) store.Flush();
  return restored;
}

}  // namespace kvsa
