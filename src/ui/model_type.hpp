#pragma once
// Makes the view model a QML type of this module, and its parts types that QML knows by
// their properties (made only by the model). The model itself stays a plain Qt class, so
// the view model library needs nothing of QML.
#include <QtQml/qqml.h>

#include "viewmodel/model.hpp"

struct ModelType {
  Q_GADGET
  QML_FOREIGN(Model)
  QML_NAMED_ELEMENT(Model)
};

struct SettingsModelType {
  Q_GADGET
  QML_FOREIGN(viewmodel::SettingsModel)
  QML_ANONYMOUS
};

struct DiskModelType {
  Q_GADGET
  QML_FOREIGN(viewmodel::DiskModel)
  QML_ANONYMOUS
};

struct CleaningType {
  Q_GADGET
  QML_FOREIGN(viewmodel::Cleaning)
  QML_ANONYMOUS
};

struct UpdateCheckType {
  Q_GADGET
  QML_FOREIGN(viewmodel::UpdateCheck)
  QML_ANONYMOUS
};

struct KeepListType {
  Q_GADGET
  QML_FOREIGN(viewmodel::KeepList)
  QML_ANONYMOUS
};

struct PreviewType {
  Q_GADGET
  QML_FOREIGN(viewmodel::Preview)
  QML_ANONYMOUS
};
