/*
 * Clears both texts and frees their storage; the integer globals stay unchanged.
 */
#include "app_globals.h"

void releaseGlobals(AppGlobals& globals) {
    globals.CardSerial.clear();
    globals.CardSerial.squeeze();
    globals.LedCharSet.clear();
    globals.LedCharSet.squeeze();
}
