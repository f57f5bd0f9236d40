/*
 * Maps a sector to its trailer block and builds a trailer text that carries a new key A.
 */
#include "trailer.h"

namespace qx {

std::optional<int> trailerBlock(int sector) {
    if (sector < 0 || sector > kMaxTrailerSector) {
        return std::nullopt;
    }
    if (sector < 32) {
        // Sector 5 gives 23. From sector 32 on, sectors span sixteen blocks after block 128, so
        // sector 33 gives 159.
        return sector * 4 + 3;
    }
    return 128 + (sector - 32) * 16 + 15;
}

std::optional<std::string> trailerWithKeyA(std::string_view keyA, std::string_view trailerRead) {
    if (keyA.size() != 12 || trailerRead.size() < 32) {
        return std::nullopt;
    }
    std::string trailer(keyA);
    trailer += trailerRead.substr(12, 20);
    return trailer;
}

} // namespace qx
