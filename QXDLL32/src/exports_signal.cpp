// QX_Beep and QX_LED.
#include "qxdll32.h"

#include "commands.h"

extern "C" {

// The second word is never read, and any exception becomes 1.
int QX_API QX_Beep(int handle, int /*unused*/, int value) {
    try {
        return qx::beep(qx::globalLink(), handle, value);
    } catch (...) {
        return 1;
    }
}

// Both bytes must be 0..255; otherwise the result is 5 and nothing is sent.
int QX_API QX_LED(int handle, int first, int second) {
    try {
        return qx::led(qx::globalLink(), handle, first, second);
    } catch (...) {
        return 1;
    }
}

} // extern "C"
