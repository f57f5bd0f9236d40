// Puts the carried library file into the run directory.
#ifndef QX_LIBRARY_DEPLOY_H
#define QX_LIBRARY_DEPLOY_H

#include <QByteArrayView>
#include <QString>

// The path of the library file in `runDirectory` (which has no trailing separator).
QString libraryPathIn(const QString& runDirectory);

// Writes `image` as the whole file at `path` when no file is there. An
// existing file is never touched; a failed write leaves nothing behind and is
// not reported (the first library call then finds no library).
void deployLibraryFile(const QString& path, QByteArrayView image);

#endif
