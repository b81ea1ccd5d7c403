/*
 * Creates owner-only folders and replaces files atomically with raw POSIX calls, turning each
 * errno into a std::system_error that names the path. replace_private_file writes a hidden
 * temporary file beside the target, syncs it, renames it over the target and then syncs the
 * folder. A failure before the rename completes removes the temporary file.
 */
#include "account/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace quelvane {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path) {
    // errno is saved first, because building the message string could overwrite it.
    const int code = errno;
    throw std::system_error(code, std::generic_category(), "'" + path.string() + "'");
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // makes the rename itself durable; best effort
        ::close(fd);
    }
}

}  // namespace

void make_private_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    // Walks up from folder, collecting each path that does not exist. It stops at the first
    // existing ancestor, or at the root, where parent_path() equals the path itself.
    for (auto p = folder; !p.empty(); p = p.parent_path()) {
        struct stat info {};
        if (::stat(p.c_str(), &info) == 0) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Created from the top down with mode 0700. EEXIST is tolerated, so a folder made at the
        // same moment by another call does not fail.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) fail(*it);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) fail(folder);
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        fail(folder);
    }
    // Only the final folder is forced to exactly 0700; parents that already existed are left as
    // they are.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) fail(folder);
}

void replace_private_file(const std::filesystem::path& file, std::string_view content) {
    // For example, /x/session.json gives /x/.session.json.XXXXXX. Keeping the temporary file in
    // the same folder keeps the rename on one filesystem.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) fail(file.parent_path());
    const auto give_up = [&] {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        // close and unlink may change errno, so the write or fsync error is restored before it is
        // reported.
        errno = code;
        fail(file);
    };
    for (size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            give_up();
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) give_up();
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        errno = code;
        fail(file);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        errno = code;
        fail(file);
    }
    sync_folder(file.parent_path());
}

}  // namespace quelvane
