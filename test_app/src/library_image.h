// The reader link library file that the application carries, byte for byte.
// The build generates its definition from the library target's output.
#ifndef QX_LIBRARY_IMAGE_H
#define QX_LIBRARY_IMAGE_H

#include <QByteArrayView>

// The complete library file.
QByteArrayView libraryImage();

// The library's file name in the run directory ("libQXDLL32.so" here,
// "QXDLL32.dll" on Windows).
const char* libraryFileName();

#endif
