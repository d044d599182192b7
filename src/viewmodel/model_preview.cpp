// The model's preview of what a clean would remove, its keep list and its report of what
// the window's last clean could not remove.
#include <QDir>
#include <algorithm>

#include "core/path_text.hpp"
#include "core/settings.hpp"
#include "core/why_text.hpp"
#include "viewmodel/model.hpp"

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void Model::scan() {
  Cz::KeepReading keep = Cz::keepReading();
  change(keepLostText_, keep.lost ? text(Cz::keepLostText()) : QString(), &Model::keepLostTextChanged);
  scanWith(std::move(keep.entries));
}

void Model::scanWith(std::vector<std::string> keep) {
  // Every category, enabled or not: each row shows what its own category would free.
  Cleaner::Config config;
  config.keep = std::move(keep);
  if (config.keep != keep_) {
    keep_ = config.keep;
    emit keepListChanged();
  }
  scan_.start(std::move(config));
}

void Model::takePreview(std::shared_ptr<Cleaner::Details> details) {
  preview_ = std::move(details);
  emit freeableChanged();
  if (!shownKey_.isEmpty()) showItems(shownKey_);
}

QVariantMap Model::freeable() const {
  QVariantMap bytes;
  if (preview_)
    for (const Cleaner::CategoryDetail& category : preview_->categories)
      bytes.insert(text(category.key), static_cast<qint64>(category.bytes));
  return bytes;
}

Cleaner::CategoryDetail* Model::previewed(const QString& key) {
  if (!preview_) return nullptr;
  const std::string wanted = key.toStdString();
  for (Cleaner::CategoryDetail& category : preview_->categories)
    if (category.key == wanted) return &category;
  return nullptr;
}

void Model::showItems(const QString& key) {
  shownKey_ = key;
  const Cleaner::CategoryDetail* category = previewed(key);
  items_.show(category ? category->items : std::vector<Cleaner::Item>{});
}

bool Model::keepItem(int row) {
  const Cleaner::Item* item = items_.at(row);
  if (!item || !Cz::validUtf8(item->path)) return false;
  const std::string path = item->path;
  std::vector<std::string> keep = Cz::editKeep([&](std::vector<std::string>& list) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  });

  // Out of the preview at once; the scan below confirms it.
  if (Cleaner::CategoryDetail* category = previewed(shownKey_)) {
    auto& items = category->items;
    const auto it = std::find_if(items.begin(), items.end(), [&](const Cleaner::Item& i) { return i.path == path; });
    if (it != items.end()) {
      category->bytes -= it->bytes;
      items.erase(it);
      emit freeableChanged();
    }
  }
  items_.remove(row);
  scanWith(std::move(keep));
  return true;
}

void Model::addKeep(const QUrl& folder) {
  const QString local = folder.toLocalFile();
  if (!QDir::isAbsolutePath(local)) return;
  const std::string path = QDir::cleanPath(local).toStdString();
  bool added = false;
  std::vector<std::string> keep = Cz::editKeep([&](std::vector<std::string>& list) {
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    list.push_back(path);
    added = true;
  });
  if (added) scanWith(std::move(keep));
}

void Model::removeKeep(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= keep_.size()) return;
  // By value, as shown: the store may have been edited since it was read.
  const std::string shown = keep_[static_cast<std::size_t>(index)];
  scanWith(Cz::editKeep([&](std::vector<std::string>& list) { std::erase(list, shown); }));
}

QStringList Model::keepList() const {
  QStringList list;
  for (const std::string& path : keep_) list.append(text(Cz::escapedPath(path)));
  return list;
}

void Model::setResisted(const Cleaner::Details& details) {
  resistedCount_ = static_cast<qint64>(details.resistedCount);
  resisted_.clear();
  for (const Cleaner::Resisted& entry : details.resisted)
    resisted_.append(QVariantMap{{QStringLiteral("path"), text(Cz::escapedPath(entry.path))},
                                 {QStringLiteral("reason"), text(Cz::whyText(entry.why, entry.error))}});
  emit resistedChanged();
}
