// The LED digit and LCD exports.
#include "qxdll32.h"

#include "commands.h"

extern "C" {

// Each display export forwards to its command on the one link, and any exception becomes 1.
// Results 5 and 7 therefore come only from the checks inside the commands.
int QX_API QX_LEDDSP(int handle, const char* text, int point) {
    try {
        return qx::ledDisplay(qx::globalLink(), handle, text, point);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_LEDDSPV(int handle, long double value) {
    try {
        return qx::ledDisplayValue(qx::globalLink(), handle, value);
    } catch (...) {
        return 1;
    }
}

// Neither LCD export reads its third word.
int QX_API QX_LCDDSP(int handle, int n, int /*unused*/, const char* hex) {
    try {
        return qx::lcdDisplayHex(qx::globalLink(), handle, n, hex);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_LCDDSPCN(int handle, int n, int /*unused*/, const char* text) {
    try {
        return qx::lcdDisplayText(qx::globalLink(), handle, n, text);
    } catch (...) {
        return 1;
    }
}

} // extern "C"
