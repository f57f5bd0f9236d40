// A 24-bit picture and its BMP file form.
#ifndef QX_LED_BMP_IMAGE_H
#define QX_LED_BMP_IMAGE_H

#include <cstdint>
#include <vector>

namespace ledbmp {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Picture {
  public:
    Picture(int width, int height, Rgb fill);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int column, int row) const;
    void set(int column, int row, Rgb colour); // ignores points outside
  private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_; // rows top to bottom
};

inline constexpr int kPixelsPerMetre = 2834; // 72 dots per inch
inline constexpr int kTrailingPad = 2;       // zero bytes after the last row

// The complete BMP file: 14-byte file header, 40-byte information header,
// uncompressed 24-bit rows bottom-up, each padded to four bytes, then
// kTrailingPad zero bytes, which the image size in the header includes.
std::vector<std::uint8_t> bmpFile(const Picture& picture);

} // namespace ledbmp

#endif
