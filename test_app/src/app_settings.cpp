/*
 * Resolves the window's two settings from the environment, falling back to values fixed at build
 * time.
 */
#include "app_settings.h"

#include <QRegularExpression>

#ifndef QX_DOC_URL
#define QX_DOC_URL "https://example.invalid/qx7100/README.md"
#endif

namespace {
constexpr char builtInDefaultKey[] = "C3A95E1D7B24";
}

QString chooseDefaultKey(const QString& fromEnvironment) {
    // Only exactly twelve hex digits, in either case, are taken. An empty value or one such as
    // "12AB" falls back to the built-in key.
    static const QRegularExpression twelveHex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (twelveHex.match(fromEnvironment).hasMatch()) {
        return fromEnvironment;
    }
    return QString::fromLatin1(builtInDefaultKey);
}

QString defaultKeySetting() {
    return chooseDefaultKey(qEnvironmentVariable("QX_DEFAULT_KEY"));
}

QString documentationAddressSetting() {
    const QString fromEnvironment = qEnvironmentVariable("QX_DOC_URL");
    // An empty variable counts as unset.
    return fromEnvironment.isEmpty() ? QString::fromUtf8(QX_DOC_URL) : fromEnvironment;
}
