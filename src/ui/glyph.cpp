#include "glyph.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The drawings are made on a unit square, scaled by `s`, the side of the item's square.
class Pen {
 public:
  Pen(QPainter* painter, qreal s, const QColor& color) : p_(painter), s_(s), color_(color) {
    width(std::max(1.2, s * 0.085));
  }

  void width(qreal w) {
    QPen pen(color_, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p_->setPen(pen);
  }
  QPointF at(qreal x, qreal y) const { return {x * s_, y * s_}; }

  void line(std::initializer_list<qreal> pts) {
    QPainterPath path;
    const qreal* v = pts.begin();
    path.moveTo(at(v[0], v[1]));
    for (size_t i = 2; i + 1 < pts.size(); i += 2) path.lineTo(at(v[i], v[i + 1]));
    p_->strokePath(path, p_->pen());
  }
  // An arc from `from` to `to` degrees, clockwise on the screen, 0 pointing right.
  void arc(qreal cx, qreal cy, qreal r, qreal from, qreal to) {
    const QRectF box(at(cx - r, cy - r), at(cx + r, cy + r));
    QPainterPath path;
    path.arcMoveTo(box, -from);
    path.arcTo(box, -from, -(to - from));
    p_->strokePath(path, p_->pen());
  }
  void dot(qreal cx, qreal cy, qreal r) { fill(circle(cx, cy, r)); }
  void triangle(std::initializer_list<qreal> pts) {
    const qreal* v = pts.begin();
    QPainterPath path;
    path.moveTo(at(v[0], v[1]));
    path.lineTo(at(v[2], v[3]));
    path.lineTo(at(v[4], v[5]));
    path.closeSubpath();
    fill(path);
  }
  // A four-pointed star.
  void star(qreal cx, qreal cy, qreal r) {
    const qreal k = r * 0.3;
    QPainterPath path;
    path.moveTo(at(cx, cy - r));
    path.quadTo(at(cx + k, cy - k), at(cx + r, cy));
    path.quadTo(at(cx + k, cy + k), at(cx, cy + r));
    path.quadTo(at(cx - k, cy + k), at(cx - r, cy));
    path.quadTo(at(cx - k, cy - k), at(cx, cy - r));
    fill(path);
  }
  // An arrow head at (x, y) pointing in the direction `deg`.
  void head(qreal x, qreal y, qreal deg) {
    const qreal a = qDegreesToRadians(deg);
    const qreal l = 0.2;
    triangle({x + std::cos(a) * l * 0.6, y + std::sin(a) * l * 0.6, x + std::cos(a + 2.3) * l,
              y + std::sin(a + 2.3) * l, x + std::cos(a - 2.3) * l, y + std::sin(a - 2.3) * l});
  }
  void roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(at(x, y), at(x + w, y + h)), r * s_, r * s_);
    p_->strokePath(path, p_->pen());
  }

 private:
  QPainterPath circle(qreal cx, qreal cy, qreal r) const {
    QPainterPath path;
    path.addEllipse(at(cx, cy), r * s_, r * s_);
    return path;
  }
  void fill(const QPainterPath& path) { p_->fillPath(path, color_); }

  QPainter* p_;
  qreal s_;
  QColor color_;
};

}  // namespace

Glyph::Glyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  fitSize();
}

void Glyph::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  update();
  emit nameChanged();
}

void Glyph::setSize(qreal size) {
  if (size == size_) return;
  size_ = size;
  fitSize();
  update();
  emit sizeChanged();
}

void Glyph::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

void Glyph::fitSize() {
  const qreal side = std::ceil(size_ * 1.15);
  setImplicitSize(side, side);
}

void Glyph::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  const qreal s = std::min(width(), height());
  Pen d(painter, s, color_);
  if (name_ == QLatin1String("wand.and.stars")) {
    d.width(std::max(1.5, s * 0.11));
    d.line({0.14, 0.86, 0.6, 0.4});
    d.star(0.74, 0.24, 0.2);
    d.star(0.34, 0.2, 0.11);
    d.star(0.82, 0.66, 0.1);
  } else if (name_ == QLatin1String("sparkles")) {
    d.star(0.42, 0.58, 0.38);
    d.star(0.8, 0.2, 0.17);
  } else if (name_ == QLatin1String("power")) {
    d.arc(0.5, 0.55, 0.36, -60, 240);
    d.line({0.5, 0.1, 0.5, 0.5});
  } else if (name_ == QLatin1String("clock")) {
    d.arc(0.5, 0.5, 0.42, 0, 360);
    d.line({0.5, 0.24, 0.5, 0.5, 0.68, 0.6});
  } else if (name_ == QLatin1String("clock.arrow.circlepath")) {
    d.arc(0.52, 0.5, 0.4, 200, 520);
    d.head(0.14, 0.36, 110);
    d.line({0.52, 0.3, 0.52, 0.52, 0.67, 0.6});
  } else if (name_ == QLatin1String("exclamationmark.triangle")) {
    d.line({0.5, 0.1, 0.93, 0.88, 0.07, 0.88, 0.5, 0.1});
    d.line({0.5, 0.38, 0.5, 0.6});
    d.dot(0.5, 0.74, 0.05);
  } else if (name_ == QLatin1String("internaldrive")) {
    d.roundedRect(0.06, 0.28, 0.88, 0.46, 0.1);
    d.line({0.18, 0.51, 0.5, 0.51});
    d.dot(0.76, 0.51, 0.06);
  } else if (name_ == QLatin1String("doc.text")) {
    d.line({0.2, 0.08, 0.6, 0.08, 0.82, 0.3, 0.82, 0.92, 0.2, 0.92, 0.2, 0.08});
    d.line({0.34, 0.46, 0.68, 0.46});
    d.line({0.34, 0.62, 0.68, 0.62});
    d.line({0.34, 0.78, 0.56, 0.78});
  } else if (name_ == QLatin1String("trash")) {
    d.line({0.12, 0.22, 0.88, 0.22});
    d.line({0.38, 0.22, 0.38, 0.1, 0.62, 0.1, 0.62, 0.22});
    d.line({0.22, 0.22, 0.28, 0.92, 0.72, 0.92, 0.78, 0.22});
    d.line({0.42, 0.38, 0.43, 0.76});
    d.line({0.58, 0.38, 0.57, 0.76});
  } else if (name_ == QLatin1String("hammer")) {
    d.width(std::max(1.5, s * 0.12));
    d.line({0.2, 0.9, 0.58, 0.42});
    d.width(std::max(2.0, s * 0.2));
    d.line({0.36, 0.2, 0.84, 0.56});
  } else if (name_ == QLatin1String("arrow.triangle.2.circlepath")) {
    d.arc(0.5, 0.5, 0.36, 200, 335);
    d.head(0.83, 0.35, 70);
    d.arc(0.5, 0.5, 0.36, 20, 155);
    d.head(0.17, 0.65, 250);
  } else if (name_ == QLatin1String("shippingbox")) {
    d.line({0.1, 0.32, 0.24, 0.12, 0.76, 0.12, 0.9, 0.32, 0.9, 0.9, 0.1, 0.9, 0.1, 0.32, 0.9, 0.32});
    d.line({0.5, 0.12, 0.5, 0.48});
  } else if (name_ == QLatin1String("arrowtriangle.down")) {
    d.triangle({0.27, 0.4, 0.73, 0.4, 0.5, 0.64});
  } else if (name_ == QLatin1String("ring")) {
    // The busy indicator's open ring: a line of 2 pixels whatever the size.
    d.width(2);
    const qreal r = (s / 2 - 1.5) / s;
    d.arc(0.5, 0.5, r, 0, 270);
  } else {
    d.arc(0.5, 0.5, 0.3, 0, 360);
  }
}
