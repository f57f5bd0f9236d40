// The two settings of the window: the default card key and the address the
// hyperlink box opens. Each can be overridden from the environment so a site
// can use its own key without rebuilding.
#ifndef QX_APP_SETTINGS_H
#define QX_APP_SETTINGS_H

#include <QString>

// QX_DEFAULT_KEY when it holds 12 hex digits, else C3A95E1D7B24.
QString defaultKeySetting();

// QX_DOC_URL from the environment when set, else the address chosen at build time.
QString documentationAddressSetting();

// Pure: the key to use given the environment's value (possibly empty).
QString chooseDefaultKey(const QString& fromEnvironment);

#endif
