#include "grid/StringDualList.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "core/XmlNode.h"
#include "platform/vcl/ComboBox.h"

namespace {

// A key as the list compares it: ASCII letters folded, as
// TStringList::CompareStrings does.
std::string FoldedKey(std::string key) {
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

TStringDualList::TStringDualList(bool sorted) {
  keys_.SetSorted(sorted);
  keys_.SetDuplicates(dupIgnore);
}

int TStringDualList::AddKey(const std::string& key, bool& added) {
  added = false;
  const int existing = IndexOf(key);
  if (existing >= 0) return existing;
  added = true;
  return keys_.Add(key);
}

int TStringDualList::Add(const std::string& key, const std::string& value) {
  bool added = false;
  const int index = AddKey(key, added);
  if (added) values_.insert(std::next(values_.begin(), index), value);
  return index;
}

void TStringDualList::Clear() {
  values_.clear();
  ClearKeys();
}

void TStringDualList::ClearAndLoad(const TmyXmlNode* node) {
  Clear();
  LoadFromXml(node);
}

void TStringDualList::LoadFromXml(const TmyXmlNode* node) {
  if (node == nullptr) return;
  std::vector<Entry> entries;
  if (node->name == "placeholders") {
    for (const TmyXmlNode* c = node->firstChild; c != nullptr; c = c->next)
      if (c->name == "alias") entries.push_back({c->GetAttr("name"), c->value});
  } else if (node->name == "images") {
    for (const TmyXmlNode* c = node->firstChild; c != nullptr; c = c->next)
      if (c->name == "img") entries.push_back({c->GetAttr("name"), c->GetAttr("longname") + "." + c->GetAttr("type")});
  } else if (node->name == "dropdown") {
    for (const TmyXmlNode* c = node->firstChild; c != nullptr; c = c->next)
      if (c->name == "option") entries.push_back({c->GetAttr("value"), c->value});
  }
  AddAll(std::move(entries));
}

// Adding the entries one by one would move the later half of both vectors for
// every key a sorted list inserts (and scan the whole list for every key of an
// unsorted one): a project's picture list of many thousand names would take
// minutes. The entries are merged at once instead: the keys there already
// come first, and of keys equal but for letter case the first one counts, as
// with Add.
void TStringDualList::AddAll(std::vector<Entry> entries) {
  std::vector<Entry> all;
  all.reserve(static_cast<std::size_t>(Count()) + entries.size());
  for (int i = 0; i < Count(); ++i) all.push_back({keys_.Strings(i), values_[static_cast<std::size_t>(i)]});
  std::move(entries.begin(), entries.end(), std::back_inserter(all));
  if (keys_.Sorted()) {
    const auto before = [](const Entry& a, const Entry& b) { return TStringList::CompareStrings(a.key, b.key) < 0; };
    const auto same = [](const Entry& a, const Entry& b) { return TStringList::CompareStrings(a.key, b.key) == 0; };
    std::stable_sort(all.begin(), all.end(), before);
    all.erase(std::unique(all.begin(), all.end(), same), all.end());
  } else {
    std::unordered_set<std::string> seen;
    seen.reserve(all.size());
    const auto repeated = [&seen](const Entry& e) { return !seen.insert(FoldedKey(e.key)).second; };
    all.erase(std::remove_if(all.begin(), all.end(), repeated), all.end());
  }
  const bool sorted = keys_.Sorted();
  keys_.Clear();
  values_.clear();
  // The merged keys are in the list's order already: appended, not inserted.
  keys_.SetSorted(false);
  keys_.SetCapacity(static_cast<int>(all.size()));
  values_.reserve(all.size());
  for (Entry& e : all) {
    keys_.Add(e.key);
    values_.push_back(std::move(e.value));
  }
  keys_.SetSorted(sorted);
}

void TStringDualList::SaveToXml(TmyXmlNode* node) const {
  if (node == nullptr || (node->name != "dropdown" && node->name != "select")) return;
  node->DeleteChildrenByName("option");
  for (int i = 0; i < Count(); ++i) {
    TmyXmlNode* option = node->AddChild("option");
    option->SetAttr("value", GetKey(i));
    option->value = GetValue(i);
  }
}

bool TStringDualList::Find(const std::string& key, std::string& value) const {
  const int index = IndexOf(key);
  if (index < 0) return false;
  value = GetValue(index);
  return true;
}

int TStringDualList::IndexOf(const std::string& key) const {
  if (keys_.Sorted()) {
    int index = -1;
    return keys_.Find(key, index) ? index : -1;
  }
  return keys_.IndexOf(key);
}

std::string TStringDualList::Lookup(const std::string& key) const {
  std::string value;
  return Find(key, value) ? value : key;
}

std::string TStringDualList::GetKey(int index) const {
  if (index < 0 || index >= Count()) return {};
  return keys_.Strings(index);
}

std::string TStringDualList::GetValue(int index) const {
  if (index < 0 || index >= static_cast<int>(values_.size())) return {};
  return values_[static_cast<std::size_t>(index)];
}

void TStringDualList::FillStrings(TComboBox* combo) const {
  if (combo == nullptr) return;
  TStrings* items = combo->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < Count(); ++i) items->Add(GetValue(i));
  items->EndUpdate();
}
