// The system's file operations: POSIX calls, retried on EINTR where a call can be interrupted.
#include "engine/services/FileOps.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// Carries out the steps of a save on real descriptors and paths, with errno left to explain a
// failed call. SystemFileOps keeps no state, so one shared instance serves all callers. Locking
// and the rename that spares an existing target are base-class defaults, which a substitute
// inherits unless it overrides them.
class SystemFileOps : public FileOps {
  public:
    int createTemporary(std::string& name) override {
        // mkostemp rewrites the X's in place and needs a terminated, writable array; `name`
        // changes only on success.
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd >= 0) name.assign(buffer.data());
        return fd;
    }
    bool write(int fd, std::string_view data) override {
        std::size_t done = 0;
        while (done < data.size()) {
            // A write may take fewer bytes than asked: if 4 of 10 go through, the next call starts
            // at offset 4 with 6 left.
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool sync(int fd) override { return ::fsync(fd) == 0; }
    bool close(int fd) override { return ::close(fd) == 0; }
    bool rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool syncDirectory(const std::string& dir) override {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        // close can overwrite errno, so the error from fsync is kept across it.
        int error = errno;
        ::close(fd);
        errno = error;
        return ok;
    }
    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
};

}  // namespace

bool FileOps::lock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Falls back to a check where the file system does not support RENAME_NOREPLACE.
int FileOps::renameAside(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat info {};
    // lstat makes a dangling link count as existing, and a target that cannot be examined is
    // reported as taken too.
    if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FileOps& FileOps::system() {
    static SystemFileOps ops;
    return ops;
}

}  // namespace engine
