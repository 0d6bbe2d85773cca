#include "outside/kvsa/published_values.h"

#include <functional>

namespace kvsa {
namespace {

bool operator==(const wv::RegValue& a, const wv::RegValue& b) { return a.type == b.type && a.data == b.data; }

}  // namespace

PublishedValues::Values PublishedValues::Snapshot() {
  wv::Registry& store = wv::Registry::Instance();
  Values values;
  std::function<void(const std::string&)> walk = [&](const std::string& key) {
    for (const std::string& name : store.ValueNames(wv::Hive::LocalMachine, key))
      if (std::optional<wv::RegValue> value = store.GetValue(wv::Hive::LocalMachine, key, name))
        values[{key, name}] = std::move(*value);
    for (const std::string& sub : store.SubKeyNames(wv::Hive::LocalMachine, key))
      walk(key.empty() ? sub : key + "\\" + sub);
  };
  walk("");
  return values;
}

void PublishedValues::NoteBefore() { before_ = Snapshot(); }

void PublishedValues::NoteAfter() {
  published_.clear();
  for (auto& [where, value] : Snapshot()) {
    auto old = before_.find(where);
    if (old == before_.end() || !(old->second == value)) published_.emplace(where, std::move(value));
  }
  before_.clear();
}

bool PublishedValues::RestoreMissing() {
  wv::Registry& store = wv::Registry::Instance();
  bool restored = false;
  for (const auto& [where, value] : published_)
    if (!store.GetValue(wv::Hive::LocalMachine, where.first, where.second)) {
      store.SetValue(wv::Hive::LocalMachine, where.first, where.second, value);
      restored = true;
    }
  if (restored) store.Flush();
  return restored;
}

}  // namespace kvsa
