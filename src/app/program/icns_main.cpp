// Writes the application bundle's icon (Tavrin.icns) from the icon's SVG, for the Apple
// build: an icns file is its entries one after the other, each a PNG of one size under a
// four-letter type, after an "icns" header with the whole length (big-endian). Read through
// Qt's SVG image plugin, so it needs nothing but Qt's GUI module.
// Usage: tavrin-icns ICON.svg OUT.icns
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <array>
#include <cstdio>
#include <utility>

namespace {

// The types macOS reads PNG data from, by the size of the image each holds.
constexpr std::array<std::pair<const char*, int>, 7> kEntries = {{
    {"icp4", 16}, {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}}};

void appendBigEndian(QByteArray& out, quint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavrin-icns ICON.svg OUT.icns\n", stderr);
    return 2;
  }
  // The SVG plugin renders without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QByteArray entries;
  for (const auto& [type, size] : kEntries) {
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      std::fprintf(stderr, "tavrin-icns: cannot render %s at %d px: %s\n", argv[1], size,
                   reader.errorString().toLocal8Bit().constData());
      return 1;
    }
    entries.append(type, 4);
    appendBigEndian(entries, static_cast<quint32>(png.size() + 8));
    entries.append(png);
  }
  QByteArray icns("icns", 4);
  appendBigEndian(icns, static_cast<quint32>(entries.size() + 8));
  icns.append(entries);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(icns) != icns.size()) {
    std::fprintf(stderr, "tavrin-icns: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
