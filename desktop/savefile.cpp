/*
 * Replaces a file through QSaveFile, turning each failure to open, write or commit into one
 * std::runtime_error that names the path.
 */
#include "desktop/savefile.h"

#include "text/numbertext.h"

#include <QSaveFile>

#include <stdexcept>
#include <string>

void WriteWholeFile(const QString& path, const std::function<bool(QSaveFile& file)>& write)
{
    QSaveFile file(path);
    const auto failed = [&path](const QString& reason) {
        return std::runtime_error("Cannot write " + Quoted(path.toStdString()) + ": " + reason.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    if (!write(file)) {
        // The reason is read before cancelWriting, so the message reports why write failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        // Covers a write that returned false while the device reported no error, for example an
        // encoder that gave up.
        throw failed(reason.isEmpty() ? QStringLiteral("the data could not be written") : reason);
    }
    if (!file.commit())
        throw failed(file.errorString());
}
