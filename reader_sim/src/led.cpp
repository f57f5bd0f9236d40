/*
 * Turns LED digit codes into characters: ledText maps each of the eight codes through ledChar,
 * using '?' where none exists, and adds '.' after digit `point`.
 */
#include "led.h"

#include "reader.h"

namespace qxsim {

std::optional<char> ledChar(std::uint8_t code) {
    static constexpr char letters[] = "0123456789ABCDEFcHhLnNoPrtU-";
    // Codes 0x00..0x1B index the 28 letters: 0x0B gives 'B', 0x1B gives '-'.
    if (code < sizeof(letters) - 1) {
        return letters[code];
    }
    switch (code) {
    case 0x1D:
        return 'y';
    case 0x1E:
        return 'j';
    case 0x1F:
        return '=';
    case 0xFF:
        return ' ';
    default:
        return std::nullopt;
    }
}

std::string ledText(const LedDisplay& led) {
    std::string text;
    for (std::size_t i = 0; i < led.codes.size(); ++i) {
        text += ledChar(led.codes[i]).value_or('?');
        if (led.point == i + 1) {
            text += '.';
        }
    }
    return text;
}

} // namespace qxsim
