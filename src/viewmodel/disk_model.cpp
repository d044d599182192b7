#include "viewmodel/disk_model.hpp"

#include <utility>

namespace viewmodel {

DiskModel::DiskModel(Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)), info_(source_()) {}

void DiskModel::refresh() {
  info_ = source_();
  emit changed();
}

}  // namespace viewmodel
