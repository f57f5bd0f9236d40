/* Drives QXDLL32.dll as a Windows program does: LoadLibraryA, every export
 * found by name and by ordinal, then a session against the reader simulator
 * on COM1. Run under Wine by wine_test.sh, which has told the simulator to
 * stay silent for the first frame. Prints one line per check; exit 0 when all pass. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "qxdll32.h"

static int failures = 0;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (cond) {                                                                                \
            printf("ok    %s\n", #cond);                                                           \
        } else {                                                                                   \
            printf("FAIL  %s  (line %d)\n", #cond, __LINE__);                                      \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

typedef void (*AnyFunction)(void);

static const struct {
    const char* name;
    int ordinal;
} kExports[] = {
    {"QX_EnChangekey", 1}, {"QX_ENWrite", 2},         {"QX_ENRead", 3},    {"QX_Auth", 4},
    {"QX_LoadKey", 5},     {"QX_EncryptAuth", 6},     {"QX_Changekey", 7}, {"QX_LCDDSPCN", 8},
    {"QX_LCDDSP", 9},      {"QX_LEDDSPV", 10},        {"QX_LEDDSP", 11},   {"QX_RFWrite", 12},
    {"QX_RFRead", 13},     {"QX_Authentication", 14}, {"QX_Halt", 15},     {"QX_SelectSnr", 16},
    {"QX_GetSnr", 17},     {"QX_AutoRequest", 18},    {"QX_Request", 19},  {"QX_LED", 20},
    {"QX_Beep", 21},       {"ClosePort", 22},         {"InitPort", 23},
};
enum { kExportCount = sizeof kExports / sizeof kExports[0] };
static AnyFunction bound[24]; /* by ordinal */

/* Every export by name, and the same address by ordinal. */
static void bindAll(HMODULE dll) {
    for (int i = 0; i < kExportCount; ++i) {
        FARPROC byName = GetProcAddress(dll, kExports[i].name);
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(kExports[i].ordinal));
        if (byName == NULL || byName != byOrdinal) {
            printf("FAIL  %s: by name %p, by ordinal %d %p\n", kExports[i].name,
                   (void*)(INT_PTR)byName, kExports[i].ordinal, (void*)(INT_PTR)byOrdinal);
            ++failures;
        }
        bound[kExports[i].ordinal] = (AnyFunction)byOrdinal;
    }
    printf("bound %d exports by name and ordinal\n", kExportCount);
}

#define BIND(type, ordinal) ((type)bound[ordinal])
typedef int(QX_API* InitPortFn)(int, int*);
typedef int(QX_API* ClosePortFn)(int);
typedef int(QX_API* BeepFn)(int, int, int);
typedef int(QX_API* LedFn)(int, int, int);
typedef int(QX_API* RequestFn)(int);
typedef int(QX_API* GetSnrFn)(int, char*);
typedef int(QX_API* SelectSnrFn)(int, const char*);
typedef int(QX_API* EncryptAuthFn)(int, int, int, const char*);
typedef int(QX_API* EnWriteFn)(int, int, const char*);
typedef int(QX_API* EnReadFn)(int, int, char*);
typedef int(QX_API* LedDspFn)(int, const char*, int);
typedef int(QX_API* LedDspvFn)(int, long double);

int main(void) {
    HMODULE dll = LoadLibraryA("QXDLL32.dll");
    if (dll == NULL) {
        printf("FAIL  LoadLibraryA(\"QXDLL32.dll\"): error %lu\n", GetLastError());
        return 1;
    }
    bindAll(dll);
    if (failures)
        return 1;

    InitPortFn initPort = BIND(InitPortFn, 23);
    ClosePortFn closePort = BIND(ClosePortFn, 22);
    BeepFn beep = BIND(BeepFn, 21);
    LedFn led = BIND(LedFn, 20);
    RequestFn request = BIND(RequestFn, 19);
    GetSnrFn getSnr = BIND(GetSnrFn, 17);
    SelectSnrFn selectSnr = BIND(SelectSnrFn, 16);
    EncryptAuthFn encryptAuth = BIND(EncryptAuthFn, 6);
    EnWriteFn enWrite = BIND(EnWriteFn, 2);
    EnReadFn enRead = BIND(EnReadFn, 3);
    LedDspFn ledDsp = BIND(LedDspFn, 11);
    LedDspvFn ledDspv = BIND(LedDspvFn, 10);

    int handle = 0, other = 0;
    /* No session: a port that does not open gives -1 and leaves -1. */
    CHECK(initPort(9, &other) == -1);
    CHECK(other == -1);

    CHECK(initPort(1, &handle) == 0);
    CHECK(handle != 0 && handle != -1);

    /* The simulator stays silent for this first frame: six polls, then 1. */
    DWORD start = GetTickCount();
    CHECK(beep(handle, 0, 1) == 1);
    DWORD took = GetTickCount() - start;
    printf("      silent reader: %lu ms\n", (unsigned long)took);
    CHECK(took >= 300);

    CHECK(beep(handle, 0, 1) == 0);
    CHECK(led(handle, 1, 2) == 0);
    CHECK(beep(handle, 0, 256) == 5);

    /* Session open: a port that does not open hands back the session. */
    CHECK(initPort(9, &other) == 0);
    CHECK(other == handle);

    char serial[9] = "";
    CHECK(request(handle) == 4);
    CHECK(getSnr(handle, serial) == 0);
    printf("      serial %s\n", serial);
    CHECK(strlen(serial) == 8);
    CHECK(selectSnr(handle, serial) == 0);
    CHECK(encryptAuth(handle, 1, 60, "C3A95E1D7B24") == 0);

    const char* block = "00112233445566778899AABBCCDDEEFF";
    char readBack[33] = "";
    CHECK(enWrite(handle, 4, block) == 0);
    CHECK(enRead(handle, 4, readBack) == 0);
    CHECK(strcmp(readBack, block) == 0);

    CHECK(ledDsp(handle, "12345678", 3) == 0);
    CHECK(ledDspv(handle, 1234.5L) == 0);

    /* The session's own port. Windows refuses a second open of a held COM
     * port (share mode 0), so the session's handle comes back. Wine opens
     * a serial device again; then the second handle is a new session. */
    CHECK(initPort(1, &other) == 0);
    if (other == handle) {
        printf("      held port: the session's handle came back\n");
    } else {
        printf("      held port: opened a second time (Wine); new session %d\n", other);
        CHECK(beep(other, 0, 1) == 0);
        CHECK(closePort(other) == 0);
    }

    CHECK(closePort(handle) == 0);
    CHECK(beep(handle, 0, 1) == 1); /* closed: refused without I/O */
    CHECK(initPort(9, &other) == -1);
    CHECK(other == -1);
    CHECK(closePort(handle) == 0);

    CHECK(initPort(1, &handle) == 0); /* free again after the close */
    CHECK(beep(handle, 0, 1) == 0);
    CHECK(closePort(handle) == 0);

    FreeLibrary(dll);
    printf("%s: %d failed\n", failures ? "FAILED" : "PASSED", failures);
    return failures ? 1 : 0;
}
