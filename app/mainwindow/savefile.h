#pragma once

#include <QString>

#include <string_view>

namespace soliton {

// Writes bytes as the whole file at path through WholeFile, so that the old
// file, if any, is replaced only once every byte is on the disk. Throws
// std::runtime_error "Cannot write '<path>': <reason>", the old file as it was
// after a failed write (a folder that is gone, no permission, a full disk).
void SaveFile(const QString& path, std::string_view bytes);

} // namespace soliton
