/* QXDLL32: link library for QX7100 series contactless card readers.
 *
 * Every export returns a signed 32-bit int. 0 means success unless noted;
 * 1 means the reader refused or did not answer (or no session is open, or the
 * handle is not one this library opened); 5 means an argument was refused and
 * nothing was sent; 7 is QX_LEDDSPV's "more than two decimals".
 * Texts are NUL-terminated single-byte strings; hex text is read in either
 * case and written in upper case. Output buffers belong to the caller. */
#ifndef QXDLL32_H
#define QXDLL32_H

#if defined(_WIN32) && !defined(_WIN64)
#define QX_API __stdcall
#else
#define QX_API
#endif

#if defined(_WIN32)
#define QX_EXPORT /* names and ordinals come from QXDLL32.def */
#else
#define QX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens COM<port> at 57600 8N1 and stores the port handle in *handle.
 * 0: *handle is usable (a new session, or the open session's handle when the
 * port could not be opened); -1: no usable handle. Ordinal 23. */
QX_EXPORT int QX_API InitPort(int port, int* handle);

/* Closes a port this library opened and ends the session. Always 0. Ordinal 22. */
QX_EXPORT int QX_API ClosePort(int handle);

/* Sounds the buzzer; value 0..255 goes out as one byte, unused is ignored. Ordinal 21. */
QX_EXPORT int QX_API QX_Beep(int handle, int unused, int value);

/* Drives the reader LED with two bytes, 0..255 each. Ordinal 20. */
QX_EXPORT int QX_API QX_LED(int handle, int first, int second);

/* Requests a card: 4 = S50, 2 = S70, 16 = type byte 0x16, 1 = none or refused. Ordinal 19. */
QX_EXPORT int QX_API QX_Request(int handle);

/* Automatic request, mode 0 (frame 01 1F) or 1 (frame 01 20); other modes give 5. Ordinal 18. */
QX_EXPORT int QX_API QX_AutoRequest(int handle, int mode);

/* Reads the card serial as 8 hex digits into serial (at least 9 bytes). Ordinal 17. */
QX_EXPORT int QX_API QX_GetSnr(int handle, char* serial);

/* Selects the card; the serial text is not read (may be NULL). Ordinal 16. */
QX_EXPORT int QX_API QX_SelectSnr(int handle, const char* serial);

/* Halts the card; the second word is not read. Ordinal 15. */
QX_EXPORT int QX_API QX_Halt(int handle, int unused);

/* Authenticates a sector with a plain key: mode 60 = key A, 61 = key B (0..99),
 * sector 0..255, key = 12 hex digits. Ordinal 14. */
QX_EXPORT int QX_API QX_Authentication(int handle, int mode, int sector, const char* key);

/* Reads a block (0..255) in plain form as 32 hex digits into data (at least 33 bytes). Ordinal 13.
 */
QX_EXPORT int QX_API QX_RFRead(int handle, int block, char* data);

/* Writes a block (0..255) in plain form from 32 hex digits. Ordinal 12. */
QX_EXPORT int QX_API QX_RFWrite(int handle, int block, const char* data);

/* Shows up to 8 LED characters (NULL = empty) with the point after `point`
 * characters (0..8, 0 = none). Ordinal 11. */
QX_EXPORT int QX_API QX_LEDDSP(int handle, const char* text, int point);

/* Shows a value 0..999999.99 with two decimals on the LED digits.
 * 5: too large, negative or NaN; 7: more than two decimals. Ordinal 10. */
QX_EXPORT int QX_API QX_LEDDSPV(int handle, long double value);

/* Sends hex text (even length, at most 252 bytes) to the LCD, with N 0..99. Ordinal 9. */
QX_EXPORT int QX_API QX_LCDDSP(int handle, int n, int unused, const char* hex);

/* Sends single-byte text (for example GBK) to the LCD, with N 0..99. Ordinal 8. */
QX_EXPORT int QX_API QX_LCDDSPCN(int handle, int n, int unused, const char* text);

/* Gives sector (0..39) a new key A, keeping the access bits and key B. Ordinal 7. */
QX_EXPORT int QX_API QX_Changekey(int handle, int sector, const char* old_key, const char* new_key);

/* Authenticates a sector (0..255) with a scrambled key; mode 60/61 (0..99). Ordinal 6. */
QX_EXPORT int QX_API QX_EncryptAuth(int handle, int sector, int mode, const char* key);

/* Loads a key into the reader's key store: three numbers 0..255 and a key. Ordinal 5. */
QX_EXPORT int QX_API QX_LoadKey(int handle, int first, int second, int third, const char* key);

/* Authenticates with a key from the reader's store; value 0..255. Ordinal 4. */
QX_EXPORT int QX_API QX_Auth(int handle, int value);

/* Reads a masked block (0..255) as 32 hex digits into data (at least 33 bytes). Ordinal 3. */
QX_EXPORT int QX_API QX_ENRead(int handle, int block, char* data);

/* Writes a masked block (0..255) from the first 32 hex digits of data;
 * 5 for shorter or non-hex text. Ordinal 2. */
QX_EXPORT int QX_API QX_ENWrite(int handle, int block, const char* data);

/* Sets the key of a sector (0..63, trailer block sector*4+3), scrambled. Ordinal 1. */
QX_EXPORT int QX_API QX_EnChangekey(int handle, int sector, const char* key);

#ifdef __cplusplus
}
#endif

#endif /* QXDLL32_H */
