// Whole files: reading one, and writing one atomically (a temporary beside it, sync, rename).
//
//   std::string text;
//   if (rt::readFile(path, text)) ...
//   if (!rt::writeFileAtomic(path, bytes, &why)) rt::logError("storage", why);  // the old file stays
#pragma once

#include <string>
#include <string_view>

namespace rt {

/// Writes bytes to a file atomically: a fresh temporary beside it, fsync, rename. False on failure
/// (the target is then untouched).
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
/// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);
/// Removes the temporaries an interrupted atomic write of `path` left beside it.
void removeStaleTemporaries(const std::string& path);

}  // namespace rt
