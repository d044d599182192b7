#include "viewmodel/keep_list.hpp"

#include <QDir>
#include <algorithm>
#include <utility>

#include "core/keep_entry.hpp"
#include "core/path_text.hpp"
#include "core/settings.hpp"

namespace viewmodel {
namespace {

// Whether `list` already names the place `entry` points at, however it is written.
bool names(const std::vector<std::string>& list, const std::string& entry) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return Cz::samePlace(e, entry); });
}

}  // namespace

QStringList KeepList::paths() const {
  QStringList list;
  for (const std::string& path : entries_) list.append(QString::fromStdString(Cz::escapedPath(path)));
  return list;
}

const std::vector<std::string>& KeepList::reread() {
  Cz::KeepReading reading = Cz::keepReading();
  // Of a damaged file, what could not be read (or why no clean runs), whatever it was.
  const QString lost = QString::fromStdString(reading.damage);
  if (lost != lostText_) {
    lostText_ = lost;
    emit lostTextChanged();
  }
  setEntries(std::move(reading.entries));
  return entries_;
}

void KeepList::setEntries(std::vector<std::string> entries) {
  if (entries == entries_) return;
  entries_ = std::move(entries);
  emit pathsChanged();
}

void KeepList::edit(Unwritten unwritten, const std::function<bool(std::vector<std::string>&)>& change) {
  bool changed = unwritten == Unwritten::Show;
  std::vector<std::string> stored = Cz::editKeep([&](std::vector<std::string>& list) { changed = change(list); });
  if (!changed) return;
  setEntries(std::move(stored));
  emit edited();
}

void KeepList::keep(const std::string& path) {
  const std::string entry = Cz::keepEntry(path);
  if (entry.empty()) return;
  edit(Unwritten::Show, [&](std::vector<std::string>& list) {
    if (!names(list, entry)) list.push_back(entry);
    return true;
  });
}

void KeepList::add(const QUrl& folder) {
  const QString local = folder.toLocalFile();
  if (!QDir::isAbsolutePath(local)) return;
  const std::string entry = Cz::keepEntry(QDir::cleanPath(local).toStdString());
  if (entry.empty()) return;
  edit(Unwritten::Stay, [&](std::vector<std::string>& list) {
    if (names(list, entry)) return false;
    list.push_back(entry);
    return true;
  });
}

void KeepList::remove(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  // By value, as shown: the store may have been edited since it was read.
  const std::string shown = entries_[static_cast<std::size_t>(index)];
  edit(Unwritten::Show, [&](std::vector<std::string>& list) {
    std::erase(list, shown);
    return true;
  });
}

}  // namespace viewmodel
