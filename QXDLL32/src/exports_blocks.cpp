// The block exports, plain and masked.
#include "qxdll32.h"

#include "commands.h"

extern "C" {

// Each block export runs its command on the library's one link. Any exception becomes 1, so no
// exception crosses the C interface.
int QX_API QX_RFRead(int handle, int block, char* data) {
    try {
        return qx::rfRead(qx::globalLink(), handle, block, data);
    } catch (...) {
        return 1;
    }
}

// The plain write sends the caller's 32 hex digits as they are; the masked write below sends them
// masked.
int QX_API QX_RFWrite(int handle, int block, const char* data) {
    try {
        return qx::rfWrite(qx::globalLink(), handle, block, data);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_ENRead(int handle, int block, char* data) {
    try {
        return qx::enRead(qx::globalLink(), handle, block, data);
    } catch (...) {
        return 1;
    }
}

int QX_API QX_ENWrite(int handle, int block, const char* data) {
    try {
        return qx::enWrite(qx::globalLink(), handle, block, data);
    } catch (...) {
        return 1;
    }
}

} // extern "C"
