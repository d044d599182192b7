#include "viewmodel/preview.hpp"

#include <algorithm>
#include <utility>

#include <QCoreApplication>

#include "core/decimal_text.hpp"
#include "core/path_text.hpp"

namespace viewmodel {

Preview::Preview(Scan::Preview walk, std::size_t listed, KeepList& keep, QObject* parent)
    : QObject(parent), keep_(keep), scan_(std::move(walk), listed) {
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

void Preview::take(std::shared_ptr<Listing> listing) {
  preview_ = std::move(listing);
  emit freeableChanged();
  if (!shownKey_.isEmpty()) showItems(shownKey_);
}

QVariantMap Preview::freeable() const {
  QVariantMap bytes;
  if (preview_)
    for (const Listed& category : *preview_)
      bytes.insert(QString::fromStdString(category.key), static_cast<qint64>(category.bytes));
  return bytes;
}

Listed* Preview::previewed(const QString& key) {
  if (!preview_) return nullptr;
  const std::string wanted = key.toStdString();
  for (Listed& category : *preview_)
    if (category.key == wanted) return &category;
  return nullptr;
}

qint64 Preview::itemCount() const { return static_cast<qint64>(items_.rowCount() + items_.more()); }

QString Preview::moreText() const {
  if (items_.more() == 0) return {};
  const int more = static_cast<int>(items_.more());  // named apart: lupdate reads no casts in a call
  return QCoreApplication::translate("Preview", "及另外 %n 项，共 %1", "", more)
      .arg(QString::fromStdString(Cz::shownSize(items_.moreBytes())));
}

void Preview::showItems(const QString& key) {
  shownKey_ = key;
  const Listed* category = previewed(key);
  items_.show(category ? *category : Listed{});
  emit itemsChanged();
}

bool Preview::keepItem(int row) {
  const Cleaner::Item* item = items_.at(row);
  if (!item || !Cz::validUtf8(item->path)) return false;
  const std::string path = item->path;
  // Out of the preview at once; the scan that the edit starts confirms it.
  if (Listed* category = previewed(shownKey_)) {
    auto& items = category->largest;
    const auto it = std::find_if(items.begin(), items.end(), [&](const Cleaner::Item& i) { return i.path == path; });
    if (it != items.end()) {
      category->bytes -= it->bytes;
      items.erase(it);
      emit freeableChanged();
    }
  }
  items_.remove(row);
  emit itemsChanged();
  keep_.keep(path);
  return true;
}

}  // namespace viewmodel
