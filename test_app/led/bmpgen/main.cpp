// Writes the four BMP files of the simulated LED display into a folder:
//   qx-led-bmpgen OUTPUT_FOLDER
#include "bmp_image.h"
#include "led_pictures.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
// Any failure to open, write or flush leaves the stream in a failed state. The stream is checked
// after close() so that a failed final flush is also reported.
bool writeFile(const std::string& path, const ledbmp::Picture& picture) {
    const std::vector<std::uint8_t> bytes = ledbmp::bmpFile(picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "qx-led-bmpgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    // The exit status is 2 for wrong usage, 1 when a file could not be written and 0 when all four
    // were written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qx-led-bmpgen OUTPUT_FOLDER\n");
        return 2;
    }
    using ledbmp::LedColour;
    const std::string folder = argv[1];
    // Because && short-circuits, the first file that fails stops the remaining files from being
    // written.
    const bool written =
        writeFile(folder + "/led_red_strip.bmp", ledbmp::digitStrip(LedColour::Red)) &&
        writeFile(folder + "/led_red_dot.bmp", ledbmp::dotPicture(LedColour::Red)) &&
        writeFile(folder + "/led_green_strip.bmp", ledbmp::digitStrip(LedColour::Green)) &&
        writeFile(folder + "/led_green_dot.bmp", ledbmp::dotPicture(LedColour::Green));
    return written ? 0 : 1;
}
