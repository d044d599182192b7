#pragma once
// The items that one category would remove, as the window lists them: its largest first,
// each with its path written for people, its size and its age, and how many it leaves out.
#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "viewmodel/listing.hpp"

namespace viewmodel {

// "3 天前", "5 小时前", "1 小时内": how long ago `modified` was at `now` (both in seconds
// since the epoch).
QString ageText(std::int64_t modified, std::int64_t now);

class PreviewItems : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    PathRole = Qt::UserRole + 1,  // "path": escaped where its bytes call for it; a trashed
                                  // item's original path
    SizeRole,                     // "sizeText": Cleaner::fmt of the bytes that would go
    AgeRole,                      // "ageText"; for a trashed item, since when it is trashed
    PartialRole,                  // "partial": part of it stays by rule
    KeepableRole,                 // "keepable": the keep list, which is text, can name it
  };

  using QAbstractListModel::QAbstractListModel;

  // Lists the largest items of `category`, in their order; when that is what it lists
  // already, the rows stay, so a view keeps its place.
  void show(const Listed& category);
  // The item of `row`, or null.
  const Cleaner::Item* at(int row) const;
  void remove(int row);
  // The items of the category left out of the rows, and their bytes.
  std::size_t more() const { return more_; }
  std::int64_t moreBytes() const { return moreBytes_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<Cleaner::Item> items_;
  std::size_t more_ = 0;
  std::int64_t moreBytes_ = 0;
};

}  // namespace viewmodel
