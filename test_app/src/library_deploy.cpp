#include "library_deploy.h"

#include "library_image.h"

#include <QFileInfo>
#include <QSaveFile>

QString libraryPathIn(const QString& runDirectory) {
    return runDirectory + QLatin1Char('/') + QLatin1String(libraryFileName());
}

void deployLibraryFile(const QString& path, QByteArrayView image) {
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        return;
    }
    // Written under a temporary name and renamed when complete, so a failed
    // write never leaves a truncated library that later starts would keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    if (file.write(image.data(), image.size()) != image.size()) {
        file.cancelWriting();
    }
    file.commit();
}
