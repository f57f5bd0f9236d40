/*
 * Holds a picture as RGB pixels in memory and turns it into the bytes of an uncompressed 24-bit
 * BMP file. Picture keeps width times height pixels row by row from the top. bmpFile writes the
 * two headers, then the rows from the bottom up in blue, green, red order, each padded to four
 * bytes, and finally kTrailingPad zero bytes.
 */
#include "bmp_image.h"

#include <cstddef>

namespace ledbmp {

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Rgb Picture::at(int column, int row) const {
    // There is no range check here: column must lie in [0, width) and row in [0, height).
    return pixels_[static_cast<std::size_t>(row * width_ + column)];
}

void Picture::set(int column, int row, Rgb colour) {
    // Writes outside the picture are dropped without error.
    if (column < 0 || row < 0 || column >= width_ || row >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(row * width_ + column)] = colour;
}

namespace {
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Low byte first, as BMP fields are little-endian.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFU));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFFU);
    put16(out, value >> 16);
}
} // namespace

std::vector<std::uint8_t> bmpFile(const Picture& picture) {
    const auto width = static_cast<std::uint32_t>(picture.width());
    const auto height = static_cast<std::uint32_t>(picture.height());
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes and a stride of 16,
    // so one zero byte ends each row.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    // The size field counts the trailing pad too.
    const std::uint32_t imageSize = stride * height + kTrailingPad;
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageSize); // file size
    put32(out, 0);                  // two reserved words
    put32(out, offset);             // start of the pixel rows

    put32(out, kInfoHeaderSize);
    put32(out, width);
    put32(out, height); // positive: rows bottom-up
    put16(out, 1);      // planes
    put16(out, 24);     // bits per pixel
    put32(out, 0);      // no compression
    put32(out, imageSize);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0); // colours used: none, no palette
    put32(out, 0); // important colours: all

    for (int row = picture.height() - 1; row >= 0; --row) {
        for (int column = 0; column < picture.width(); ++column) {
            const Rgb colour = picture.at(column, row);
            out.push_back(colour.blue);
            out.push_back(colour.green);
            out.push_back(colour.red);
        }
        out.resize(out.size() + (stride - width * 3), 0);
    }
    out.resize(out.size() + kTrailingPad, 0);
    return out;
}

} // namespace ledbmp
