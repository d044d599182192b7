// The symbols: every name the window draws has a drawing of its own, not the fallback
// circle an unknown name gets, so a misspelt name in QML or in the categories shows here.
#include "glyph.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include "core/settings.hpp"

namespace {

QImage painted(const QString& name) {
  Glyph glyph;
  glyph.setName(name);
  glyph.setColor(Qt::black);
  glyph.setSize(21);
  glyph.setWidth(glyph.implicitWidth());
  glyph.setHeight(glyph.implicitHeight());
  QImage image(int(glyph.width()), int(glyph.height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  glyph.paint(&painter);
  return image;
}

// The symbol names in the window's QML (`name:` of a Glyph, `icon:` of an option card) and
// those of the categories.
QSet<QString> namesInUse() {
  QSet<QString> names;
  for (const Cz::CatKey& cat : Cz::catKeys) names.insert(QString::fromUtf8(cat.icon.data(), cat.icon.size()));
  const QDir ui(QStringLiteral(TAVRIN_SOURCE_DIR "/src/ui"));
  static const QRegularExpression kName(QStringLiteral(R"re(\b(?:name|icon):\s*"([a-z0-9.]+)")re"));
  for (const QString& file : ui.entryList({QStringLiteral("*.qml")})) {
    QFile qml(ui.filePath(file));
    if (!qml.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(qml.readAll());
    for (auto it = kName.globalMatch(text); it.hasNext();) names.insert(it.next().captured(1));
  }
  return names;
}

class GlyphTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "glyph_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
  }
};

TEST_F(GlyphTest, EveryNameInUseHasADrawingOfItsOwn) {
  const QSet<QString> names = namesInUse();
  ASSERT_GE(names.size(), 12);  // the seven categories' and the window's own
  const QImage fallback = painted(QStringLiteral("no.such.symbol"));
  for (const QString& name : names) {
    const QImage image = painted(name);
    EXPECT_NE(image, fallback) << name.toStdString();
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
      for (int x = 0; x < image.width() && !inked; ++x) inked = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(inked) << name.toStdString();
  }
}

TEST_F(GlyphTest, TakesTheSquareOfItsTextSize) {
  Glyph glyph;
  glyph.setSize(13);
  EXPECT_EQ(glyph.implicitWidth(), 15);
  EXPECT_EQ(glyph.implicitHeight(), 15);
}

}  // namespace
