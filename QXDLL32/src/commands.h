// The reader commands, one function per export, on a Link. Each checks its
// arguments (5 and nothing sent when refused), builds its frame line, runs the
// exchange and turns the reply into its result.
#pragma once

#include "link.h"

namespace qx {

// Signalling
int beep(Link& link, PortHandle handle, int value);
int led(Link& link, PortHandle handle, int first, int second);

// Card selection
int request(Link& link, PortHandle handle);
int autoRequest(Link& link, PortHandle handle, int mode);
int getSnr(Link& link, PortHandle handle, char* serial);
int selectSnr(Link& link, PortHandle handle);
int halt(Link& link, PortHandle handle);

// Keys, scrambled
int encryptAuth(Link& link, PortHandle handle, int sector, int mode, const char* key);
int loadKey(Link& link, PortHandle handle, int first, int second, int third, const char* key);
int enChangeKey(Link& link, PortHandle handle, int sector, const char* key);

// Plain authentication and blocks
int authentication(Link& link, PortHandle handle, int mode, int sector, const char* key);
int auth(Link& link, PortHandle handle, int value);
int rfRead(Link& link, PortHandle handle, int block, char* data);
int rfWrite(Link& link, PortHandle handle, int block, const char* data);
int changeKey(Link& link, PortHandle handle, int sector, const char* oldKey, const char* newKey);

// Masked blocks
int enRead(Link& link, PortHandle handle, int block, char* data);
int enWrite(Link& link, PortHandle handle, int block, const char* data);

// Displays
int ledDisplay(Link& link, PortHandle handle, const char* text, int point);
int ledDisplayValue(Link& link, PortHandle handle, long double value);
int lcdDisplayHex(Link& link, PortHandle handle, int n, const char* hex);
int lcdDisplayText(Link& link, PortHandle handle, int n, const char* text);

} // namespace qx
