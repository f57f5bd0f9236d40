// InitPort and ClosePort, and the library's one session object.
#include "qxdll32.h"

#include "link.h"

namespace qx {

// Here rather than in the link's own file, so that the core (and its unit
// tests) never need the platform of the build.
Link& globalLink() {
    static Link link(systemPlatform());
    return link;
}

} // namespace qx

extern "C" {

int QX_API InitPort(int port, int* handle) {
    try {
        return qx::globalLink().initPort(port, handle);
    } catch (...) {
        return -1;
    }
}

int QX_API ClosePort(int handle) {
    try {
        return qx::globalLink().closePort(handle);
    } catch (...) {
        return 0;
    }
}

} // extern "C"
