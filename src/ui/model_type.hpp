#pragma once
// Makes the view model a QML type of this module. The model itself stays a plain Qt class,
// so the view model library needs nothing of QML.
#include <QtQml/qqml.h>

#include "viewmodel/model.hpp"

struct ModelType {
  Q_GADGET
  QML_FOREIGN(Model)
  QML_NAMED_ELEMENT(Model)
};
