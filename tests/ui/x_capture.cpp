// Writes an X window's pixels as a binary PPM, as they are on screen: the tests measure the
// contrast of what the window really drew.
//
// Usage: x_capture WINDOW_ID OUT.ppm  (decimal or 0x hex). Exit 0, 1 when the window cannot be
// read or the file written, 2 on bad usage or no display. Needs a 24- or 32-bit TrueColor screen.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }  // NOLINT: xcb allocates with malloc
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: x_capture WINDOW_ID OUT.ppm\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || id == 0 || id > UINT32_MAX) {
    std::fprintf(stderr, "x_capture: not a window id: %s\n", argv[1]);
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fputs("x_capture: cannot open the display\n", stderr);
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(id);
  const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) {
    std::fprintf(stderr, "x_capture: no window %s\n", argv[1]);
    return 1;
  }
  const uint16_t width = geometry->width;
  const uint16_t height = geometry->height;
  const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> image(xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0U), nullptr));
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  if (!image || image->depth < 24 ||
      xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
      static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < 4 * pixels) {
    std::fputs("x_capture: the window's pixels cannot be read at 32 bits a pixel\n", stderr);
    return 1;
  }
  // Z pixmap at depth 24 or 32, least significant byte first: B, G, R, then unused or alpha.
  const uint8_t* data = xcb_get_image_data(image.get());
  std::vector<uint8_t> rgb(3 * pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = data[4 * i + 2];
    rgb[3 * i + 1] = data[4 * i + 1];
    rgb[3 * i + 2] = data[4 * i];
  }
  xcb_disconnect(c);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = std::fprintf(out, "P6 %d %d 255\n", width, height) > 0 &&
                       std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
