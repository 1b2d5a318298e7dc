#pragma once

#include <QString>

#include <functional>

class QSaveFile;

// Writes a file at path through write, replacing the old file only once the
// whole new one is written; write returns false when it could not write.
// Throws std::runtime_error "Cannot write '<path>': <reason>", so a failed
// write (a directory that is gone, no permission, a full disk) leaves the old
// file, if any, as it was.
void WriteWholeFile(const QString& path, const std::function<bool(QSaveFile& file)>& write);
