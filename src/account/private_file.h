#pragma once
// Owner-only files and folders (POSIX). Any thread. Failures throw std::system_error whose
// what() is the system's message with the path.
#include <filesystem>
#include <string_view>

namespace quelvane {

// Creates `folder` and any missing parents; the folders this call creates are 0700 from the
// start, and `folder` itself is set to 0700.
void make_private_folder(const std::filesystem::path& folder);

// Replaces `file` with `content`: written to a 0600 temporary file in the same folder, flushed
// to disk, then renamed over `file`. Readers see the old or the new content, never a mix.
void replace_private_file(const std::filesystem::path& file, std::string_view content);

}  // namespace quelvane
