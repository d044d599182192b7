#include "viewmodel/preview_items.hpp"

#include <algorithm>
#include <ctime>
#include <tuple>

#include <QCoreApplication>

#include "core/decimal_text.hpp"
#include "core/path_text.hpp"

namespace viewmodel {
namespace {

bool sameItems(const std::vector<Cleaner::Item>& a, const std::vector<Cleaner::Item>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Cleaner::Item& x, const Cleaner::Item& y) {
    return std::tie(x.path, x.bytes, x.partial, x.modified, x.original) ==
           std::tie(y.path, y.bytes, y.partial, y.modified, y.original);
  });
}

}  // namespace

QString ageText(std::int64_t modified, std::int64_t now) {
  const std::int64_t seconds = now - modified;
  // Counted apart: lupdate reads no casts in a call.
  const int days = static_cast<int>(seconds / 86400);
  const int hours = static_cast<int>(seconds / 3600);
  if (days >= 1) return QCoreApplication::translate("Preview", "%n 天前", "", days);
  if (hours >= 1) return QCoreApplication::translate("Preview", "%n 小时前", "", hours);
  return QCoreApplication::translate("Preview", "1 小时内");
}

void PreviewItems::show(const Listed& category) {
  more_ = category.more;
  moreBytes_ = category.moreBytes;
  if (sameItems(category.largest, items_)) return;
  beginResetModel();
  items_ = category.largest;
  endResetModel();
}

const Cleaner::Item* PreviewItems::at(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= items_.size()) return nullptr;
  return &items_[static_cast<std::size_t>(row)];
}

void PreviewItems::remove(int row) {
  if (!at(row)) return;
  beginRemoveRows(QModelIndex(), row, row);
  items_.erase(items_.begin() + row);
  endRemoveRows();
}

int PreviewItems::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant PreviewItems::data(const QModelIndex& index, int role) const {
  const Cleaner::Item* item = index.isValid() ? at(index.row()) : nullptr;
  if (!item) return {};
  switch (role) {
    // A trashed item by where it was, which is what its user knows it by, and since when it
    // is in the trash; its 保留 still keeps it where it is now.
    case PathRole: return QString::fromStdString(Cz::escapedPath(item->original.empty() ? item->path : item->original));
    case SizeRole: return QString::fromStdString(Cz::shownSize(item->bytes));
    case AgeRole: {
      const QString age = ageText(item->modified, static_cast<std::int64_t>(std::time(nullptr)));
      return item->original.empty() ? age : QCoreApplication::translate("Preview", "%1放进回收站").arg(age);
    }
    case PartialRole: return item->partial;
    case KeepableRole: return Cz::validUtf8(item->path);
    default: return {};
  }
}

QHash<int, QByteArray> PreviewItems::roleNames() const {
  return {{PathRole, "path"}, {SizeRole, "sizeText"}, {AgeRole, "ageText"},
          {PartialRole, "partial"}, {KeepableRole, "keepable"}};
}

}  // namespace viewmodel
