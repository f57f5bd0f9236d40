/*
 * Each wrapper fetches its export through resolve, which stores the address in that export's own
 * member, so later calls skip the lookup. The first successful resolve loads the library from the
 * exact file given to the constructor. A missing file, a failed load or a missing export each
 * print one line on standard error, and the wrapper then returns the failure value without calling
 * anything. A failed resolve leaves its member null, so the next call tries again and prints
 * again.
 */
#include "reader_library.h"

#include <QFileInfo>

#include <cstdio>
#include <type_traits>
#include <utility>

namespace {

// Failure values the commands read as "not done": InitPort's -1 and the
// 1 ("refused or unanswered") of every other export.
constexpr int initPortFailed = -1;
// Callers read this 1 as failure; scanTick in particular reads 1 from QX_Request as no card and
// skips the read.
constexpr int commandFailed = 1;

// Each message is written and flushed at once, with a fixed prefix.
void diagnose(const QString& what) {
    std::fprintf(stderr, "qx7100-test: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

// Nothing is loaded here, so the object can exist before the file has been deployed.
ReaderLibrary::ReaderLibrary(QString libraryPath) {
    // The exact file, never a search along the loader's path.
    library_.setFileName(std::move(libraryPath));
}

QFunctionPointer ReaderLibrary::resolve(const char* name, QFunctionPointer& cache) {
    // A null cache means not yet resolved, or failed last time.
    if (cache != nullptr) {
        return cache;
    }
    // Once the library is loaded the file is not checked again, so a missing file gets its own
    // message only before the first load.
    if (!library_.isLoaded() && !QFileInfo::exists(library_.fileName())) {
        diagnose(QStringLiteral("the reader library %1 is missing; %2 fails")
                     .arg(library_.fileName(), QLatin1String(name)));
        return nullptr;
    }
    if (!library_.isLoaded() && !library_.load()) {
        diagnose(QStringLiteral("cannot load the reader library %1 (%2); %3 fails")
                     .arg(library_.fileName(), library_.errorString(), QLatin1String(name)));
        return nullptr;
    }
    // Stays null when the library has no such export.
    cache = library_.resolve(name);
    if (cache == nullptr) {
        diagnose(QStringLiteral("the reader library %1 has no export %2")
                     .arg(library_.fileName(), QLatin1String(name)));
    }
    return cache;
}

int ReaderLibrary::InitPort(int port, int* handle) {
    // The function type comes from the declaration of the same name in qxdll32.h, so the cast
    // keeps that signature; :: is needed because the member has the same name.
    auto* call = bind<std::remove_pointer_t<decltype(&::InitPort)>>("InitPort", initPort_);
    return call != nullptr ? call(port, handle) : initPortFailed;
}

int ReaderLibrary::ClosePort(int handle) {
    auto* call = bind<std::remove_pointer_t<decltype(&::ClosePort)>>("ClosePort", closePort_);
    return call != nullptr ? call(handle) : commandFailed;
}

int ReaderLibrary::QX_Request(int handle) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_Request)>>("QX_Request", request_);
    return call != nullptr ? call(handle) : commandFailed;
}

int ReaderLibrary::QX_GetSnr(int handle, char* serial) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_GetSnr)>>("QX_GetSnr", getSnr_);
    return call != nullptr ? call(handle, serial) : commandFailed;
}

int ReaderLibrary::QX_SelectSnr(int handle, const char* serial) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_SelectSnr)>>("QX_SelectSnr", selectSnr_);
    return call != nullptr ? call(handle, serial) : commandFailed;
}

int ReaderLibrary::QX_EncryptAuth(int handle, int sector, int mode, const char* key) {
    auto* call =
        bind<std::remove_pointer_t<decltype(&::QX_EncryptAuth)>>("QX_EncryptAuth", encryptAuth_);
    return call != nullptr ? call(handle, sector, mode, key) : commandFailed;
}

int ReaderLibrary::QX_ENRead(int handle, int block, char* data) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_ENRead)>>("QX_ENRead", enRead_);
    return call != nullptr ? call(handle, block, data) : commandFailed;
}

int ReaderLibrary::QX_ENWrite(int handle, int block, const char* data) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_ENWrite)>>("QX_ENWrite", enWrite_);
    return call != nullptr ? call(handle, block, data) : commandFailed;
}

int ReaderLibrary::QX_Beep(int handle, int unused, int value) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_Beep)>>("QX_Beep", beep_);
    return call != nullptr ? call(handle, unused, value) : commandFailed;
}

int ReaderLibrary::QX_LEDDSP(int handle, const char* text, int point) {
    auto* call = bind<std::remove_pointer_t<decltype(&::QX_LEDDSP)>>("QX_LEDDSP", ledDsp_);
    return call != nullptr ? call(handle, text, point) : commandFailed;
}
