/*
 * Turns the text pointers that callers pass into string views, and reads a null pointer as an
 * empty view.
 */
#include "arguments.h"

#include <cstring>

namespace qx {

std::string_view leadingText(const char* text, std::size_t limit) {
    if (text == nullptr) {
        return {};
    }
    std::size_t size = 0;
    // Stops at the limit or at the first NUL, whichever comes first, so no byte past either is
    // read.
    while (size < limit && text[size] != '\0') {
        ++size;
    }
    return {text, size};
}

std::string_view wholeText(const char* text) {
    return text == nullptr ? std::string_view{} : std::string_view{text, std::strlen(text)};
}

} // namespace qx
