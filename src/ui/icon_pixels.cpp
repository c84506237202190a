// Build tool: writes a PNG's pixels as raw premultiplied RGBA bytes, so that the window loads
// its built-in icon without decoding an image at start-up.
// Usage: icon_pixels IN.png OUT.rgba
#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: icon_pixels IN.png OUT.rgba\n", stderr);
    return 2;
  }
  const QImage image = QImage(QString::fromLocal8Bit(argv[1]))
                           .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (image.isNull() || !out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "icon_pixels: cannot convert %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
    if (out.write(row, 4LL * image.width()) != 4LL * image.width()) {
      return 1;
    }
  }
  return out.flush() ? 0 : 1;
}
