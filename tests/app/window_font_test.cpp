// The window's face: every text the opened window shows is set in the window's own cut of
// the Chinese face, so the system's collection of tens of megabytes is never opened for
// it, and a character the cut lacks still comes from the system's face.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "app/window/window.hpp"
#include "ui/window_language.hpp"
#include "vm_support.hpp"

namespace {

const QString kOwnFace = QStringLiteral("Tavrin Sans");

// Every item below `item` that shows a text in a font of its own (Text, Label, Button...).
void collectTexts(QQuickItem* item, QList<QQuickItem*>& found) {
  const QVariant text = item->property("text");
  if (text.metaType() == QMetaType::fromType<QString>() && !text.toString().isEmpty() &&
      item->property("font").metaType() == QMetaType::fromType<QFont>())
    found.append(item);
  for (QQuickItem* child : item->childItems()) collectTexts(child, found);
}

bool mapsSystemChineseFace() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("NotoSansCJK");
}

class WindowFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    static int argc = 1;
    static char name[] = "window_font_test";
    static char* argv[] = {name, nullptr};
    // The application first: the world would otherwise make a QCoreApplication.
    application_ = new QGuiApplication(argc, argv);
    ui::useWindowLanguage(*application_);  // English in the run named window_font_english
    world_ = new vm_test::QtWorld;
    app::prepareQuick();
  }
  static void TearDownTestSuite() {
    delete world_;
    delete application_;
  }

  static inline vm_test::QtWorld* world_ = nullptr;
  static inline QGuiApplication* application_ = nullptr;
};

TEST_F(WindowFont, TheOpenedWindowShowsEveryTextInItsOwnFace) {
  QQmlApplicationEngine engine;
  QQuickWindow* window = app::loadMainWindow(engine);
  ASSERT_NE(window, nullptr);
  // A frame drawn now lays out and draws every text in sight.
  ASSERT_FALSE(window->grabWindow().isNull());

  QList<QQuickItem*> texts;
  collectTexts(window->contentItem(), texts);
  ASSERT_GT(texts.size(), 20);
  for (QQuickItem* item : texts) {
    const QString text = item->property("text").toString();
    const QRawFont face = QRawFont::fromFont(item->property("font").value<QFont>());
    EXPECT_EQ(face.familyName(), kOwnFace) << text.toStdString();
    for (const char32_t c : text.toUcs4()) {
      if (QChar::isSpace(c)) continue;
      EXPECT_TRUE(face.supportsCharacter(c)) << "U+" << std::hex << unsigned(c) << " of " << text.toStdString();
    }
  }
  EXPECT_FALSE(mapsSystemChineseFace());
}

TEST_F(WindowFont, ACharacterOutsideTheOwnFaceComesFromTheSystemsFace) {
  // 龘 appears in no text of the window; a path may hold it.
  const QString path = QStringLiteral("/下载/龘.zip");
  QTextLayout layout(path, QGuiApplication::font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    families << run.rawFont().familyName();
    for (const quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
  }
  EXPECT_TRUE(families.contains(kOwnFace)) << families.join(u',').toStdString();
  EXPECT_TRUE(families.contains(QStringLiteral("Noto Sans CJK SC"))) << families.join(u',').toStdString();
}

}  // namespace
