#pragma once
// What a clean would remove now: a preview of every category, enabled or not, with the
// stored keep list, run off the GUI thread when the model is made, after each clean and
// after each edit of the keep list; and the list of one category's largest items.
#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "viewmodel/keep_list.hpp"
#include "viewmodel/listing.hpp"
#include "viewmodel/preview_items.hpp"
#include "viewmodel/scan.hpp"

namespace viewmodel {

class Preview : public QObject {
  Q_OBJECT
  // While a scan runs.
  Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
  // What a clean would free now, category by category, as the last scan found it:
  // key → bytes, a category not scanned yet missing.
  Q_PROPERTY(QVariantMap freeable READ freeable NOTIFY freeableChanged)
  // What the category of the last showItems() would remove, largest first: at most the
  // bound of the listing.
  Q_PROPERTY(QAbstractItemModel* items READ items CONSTANT)
  // How many items that category holds, listed or not.
  Q_PROPERTY(qint64 itemCount READ itemCount NOTIFY itemsChanged)
  // The items left out of the list: "及另外 N 项，共 X"; empty when it lists them all.
  Q_PROPERTY(QString moreText READ moreText NOTIFY itemsChanged)

 public:
  // Scans with `walk`, off the GUI thread, and with the keep list of `keep`, listing at
  // most `listed` items of each category.
  Preview(Scan::Preview walk, std::size_t listed, KeepList& keep, QObject* parent = nullptr);

  bool scanning() const { return scan_.counting(); }
  QVariantMap freeable() const;
  QAbstractItemModel* items() { return &items_; }
  qint64 itemCount() const;
  QString moreText() const;

  // Reads the keep list afresh and scans with it.
  Q_INVOKABLE void scan();
  // Fills `items` with what the category `key` would remove, and refills it as scans land.
  Q_INVOKABLE void showItems(const QString& key);
  // Adds the item of `row` to the keep list and takes it out of the preview at once; the
  // scan that follows confirms it. False, changing nothing, when the keep list cannot name
  // it (its path is not UTF-8, and the store holds text).
  Q_INVOKABLE bool keepItem(int row);
  // A clean has started: a scan still running saw the folders before it.
  void stale() { scan_.stale(); }

 signals:
  void scanningChanged();
  void freeableChanged();
  void itemsChanged();

 private:
  void scanWith(std::vector<std::string> keep);
  void take(std::shared_ptr<Listing> listing);
  Listed* previewed(const QString& key);

  KeepList& keep_;
  Scan scan_;
  std::shared_ptr<Listing> preview_;  // the last scan's, less what was kept since
  QString shownKey_;                  // whose items `items_` lists
  PreviewItems items_;
};

}  // namespace viewmodel
