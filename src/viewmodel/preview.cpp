#include "viewmodel/preview.hpp"

#include <algorithm>
#include <utility>

#include "core/path_text.hpp"

namespace viewmodel {

Preview::Preview(Scan::Preview walk, KeepList& keep, QObject* parent)
    : QObject(parent), keep_(keep), scan_(std::move(walk)) {
  connect(&scan_, &Scan::countingChanged, this, &Preview::scanningChanged);
  connect(&scan_, &Scan::landed, this, &Preview::take);
  connect(&keep_, &KeepList::edited, this, [this] { scanWith(keep_.entries()); });
}

void Preview::scan() { scanWith(keep_.reread()); }

void Preview::scanWith(std::vector<std::string> keep) {
  // Every category, enabled or not: each row shows what its own category would free.
  Cleaner::Config config;
  config.keep = std::move(keep);
  scan_.start(std::move(config));
}

void Preview::take(std::shared_ptr<Cleaner::Details> details) {
  preview_ = std::move(details);
  emit freeableChanged();
  if (!shownKey_.isEmpty()) showItems(shownKey_);
}

QVariantMap Preview::freeable() const {
  QVariantMap bytes;
  if (preview_)
    for (const Cleaner::CategoryDetail& category : preview_->categories)
      bytes.insert(QString::fromStdString(category.key), static_cast<qint64>(category.bytes));
  return bytes;
}

Cleaner::CategoryDetail* Preview::previewed(const QString& key) {
  if (!preview_) return nullptr;
  const std::string wanted = key.toStdString();
  for (Cleaner::CategoryDetail& category : preview_->categories)
    if (category.key == wanted) return &category;
  return nullptr;
}

void Preview::showItems(const QString& key) {
  shownKey_ = key;
  const Cleaner::CategoryDetail* category = previewed(key);
  items_.show(category ? category->items : std::vector<Cleaner::Item>{});
}

bool Preview::keepItem(int row) {
  const Cleaner::Item* item = items_.at(row);
  if (!item || !Cz::validUtf8(item->path)) return false;
  const std::string path = item->path;
  // Out of the preview at once; the scan that the edit starts confirms it.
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
  keep_.keep(path);
  return true;
}

}  // namespace viewmodel
