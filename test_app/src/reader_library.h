// The application's binding to the reader link library: the file in the run
// directory is loaded at the first call, and each export is looked up by name
// at its own first call, so start-up never loads anything. When the library or
// an export cannot be found, the call fails with the export's failure value
// and one line on standard error.
#ifndef QX_READER_LIBRARY_H
#define QX_READER_LIBRARY_H

#include "qxdll32.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

class ReaderLibrary {
  public:
    explicit ReaderLibrary(QString libraryPath);
    ReaderLibrary(const ReaderLibrary&) = delete;
    ReaderLibrary& operator=(const ReaderLibrary&) = delete;

    QString path() const { return library_.fileName(); }
    bool isLoaded() const { return library_.isLoaded(); }

    int InitPort(int port, int* handle);
    int ClosePort(int handle);
    int QX_Request(int handle);
    int QX_GetSnr(int handle, char* serial);
    int QX_SelectSnr(int handle, const char* serial);
    int QX_EncryptAuth(int handle, int sector, int mode, const char* key);
    int QX_ENRead(int handle, int block, char* data);
    int QX_ENWrite(int handle, int block, const char* data);
    int QX_Beep(int handle, int unused, int value);
    int QX_LEDDSP(int handle, const char* text, int point);

  private:
    // The export's address, or null after a diagnostic on standard error.
    QFunctionPointer resolve(const char* name, QFunctionPointer& cache);

    template <typename Function> Function* bind(const char* name, QFunctionPointer& cache) {
        return reinterpret_cast<Function*>(resolve(name, cache));
    }

    QLibrary library_;
    QFunctionPointer initPort_ = nullptr;
    QFunctionPointer closePort_ = nullptr;
    QFunctionPointer request_ = nullptr;
    QFunctionPointer getSnr_ = nullptr;
    QFunctionPointer selectSnr_ = nullptr;
    QFunctionPointer encryptAuth_ = nullptr;
    QFunctionPointer enRead_ = nullptr;
    QFunctionPointer enWrite_ = nullptr;
    QFunctionPointer beep_ = nullptr;
    QFunctionPointer ledDsp_ = nullptr;
};

#endif
