// The card selection exports.
#include "qxdll32.h"

#include "commands.h"

extern "C" {

// Each card export runs on the one session link. An exception from the command or the link becomes
// 1, the same result as a reader that refused or did not answer.
int QX_API QX_Request(int handle) {
    try {
        return qx::request(qx::globalLink(), handle);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_AutoRequest(int handle, int mode) {
    try {
        return qx::autoRequest(qx::globalLink(), handle, mode);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_GetSnr(int handle, char* serial) {
    try {
        return qx::getSnr(qx::globalLink(), handle, serial);
    } catch (...) {
        return 1;
    }
}

// The serial text is never read, so a null pointer is accepted.
int QX_API QX_SelectSnr(int handle,
                        const char* /*serial: the reader selects the card in its field*/) {
    try {
        return qx::selectSnr(qx::globalLink(), handle);
    } catch (...) {
        return 1;
    }
}

// Halt sends the same frame whatever the second word holds.
int QX_API QX_Halt(int handle, int /*unused*/) {
    try {
        return qx::halt(qx::globalLink(), handle);
    } catch (...) {
        return 1;
    }
}

} // extern "C"
