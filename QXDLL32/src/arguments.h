// Checks and views of the arguments that callers pass across the C interface.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx {

// The refusal result: an argument the command cannot send, nothing was sent.
inline constexpr int kRefused = 5;
// The reader refused or did not answer, or its reply could not be used.
inline constexpr int kFailed = 1;
// A value for the LED digits with more than two decimals; nothing was sent.
inline constexpr int kTooManyDecimals = 7;

// At most `limit` characters of a NUL-terminated text, never reading past its
// NUL; a null pointer reads as empty.
std::string_view leadingText(const char* text, std::size_t limit);
// The whole NUL-terminated text; a null pointer reads as empty.
std::string_view wholeText(const char* text);

} // namespace qx
