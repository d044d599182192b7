#pragma once
// Small line drawings of our own that stand in for the symbol images the window names,
// painted in C++: a QML Canvas would give each of them a JavaScript drawing context of its
// own, a dozen of them before the first frame. `size` is the font size the symbol would be
// set in; the drawing fills about that square. `color` has no default: every use sets it.
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqml.h>

class Glyph : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit Glyph(QQuickItem* parent = nullptr);

  QString name() const { return name_; }
  void setName(const QString& name);
  qreal size() const { return size_; }
  void setSize(qreal size);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void nameChanged();
  void sizeChanged();
  void colorChanged();

 private:
  void fitSize();

  QString name_;
  qreal size_ = 13;
  QColor color_;
};
