#include <stdio.h>
#include "qxdll32.h"

int main(void) {
    int handle = 0;
    if (InitPort(1, &handle) != 0) { fprintf(stderr, "COM1 did not open\n"); return 1; }
    int result = QX_Beep(handle, 0, 1);   /* the reader receives 02 0B 01 */
    printf("QX_Beep: %d\n", result);      /* 0: the reader answered with status 0x00 */
    ClosePort(handle);
    return result;
}
