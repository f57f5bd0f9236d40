// The exports that authenticate and load keys.
#include "qxdll32.h"

#include "commands.h"

extern "C" {

// Any exception becomes 1, so the caller cannot tell it apart from a reader that refused.
int QX_API QX_Authentication(int handle, int mode, int sector, const char* key) {
    try {
        return qx::authentication(qx::globalLink(), handle, mode, sector, key);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_Auth(int handle, int value) {
    try {
        return qx::auth(qx::globalLink(), handle, value);
    } catch (...) {
        return 1;
    }
}

// Runs several exchanges in turn. It returns 1 even when the write succeeded but the read after it
// failed, so a 1 does not show whether the new trailer reached the card.
int QX_API QX_Changekey(int handle, int sector, const char* old_key, const char* new_key) {
    try {
        return qx::changeKey(qx::globalLink(), handle, sector, old_key, new_key);
    } catch (...) {
        return 1;
    }
}

// The sector comes before the mode here, the same order as in the frame.
int QX_API QX_EncryptAuth(int handle, int sector, int mode, const char* key) {
    try {
        return qx::encryptAuth(qx::globalLink(), handle, sector, mode, key);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_LoadKey(int handle, int first, int second, int third, const char* key) {
    try {
        return qx::loadKey(qx::globalLink(), handle, first, second, third, key);
    } catch (...) {
        return 1;
    }
}

// Sectors 0..63 map to their trailer blocks; 64 or more gives 5.
int QX_API QX_EnChangekey(int handle, int sector, const char* key) {
    try {
        return qx::enChangeKey(qx::globalLink(), handle, sector, key);
    } catch (...) {
        return 1;
    }
}

} // extern "C"
