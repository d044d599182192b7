#pragma once
// The window gives every size in device-independent pixels, text sizes included. Qt turns
// a font's point size into pixels at the primary screen's logical dots per inch (96 on
// Linux and Windows, 72 on macOS), so a text size becomes points through that same figure
// and reads alike on every platform.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QtQml/qqml.h>

class TextScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qreal pointsPerPixel READ pointsPerPixel CONSTANT)

 public:
  explicit TextScale(QObject* parent = nullptr) : QObject(parent), pointsPerPixel_(measured()) {}

  // Taken once: every text of the window reads it.
  qreal pointsPerPixel() const { return pointsPerPixel_; }

 private:
  // The dots per inch that QFont takes for a point size when no device is given.
  static qreal measured() {
    int dpi = 96;
    if (!QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
      if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = qRound(screen->logicalDotsPerInchY());
    return 72.0 / dpi;
  }

  const qreal pointsPerPixel_;
};
