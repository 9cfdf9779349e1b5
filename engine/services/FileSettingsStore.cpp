// The file-backed store: reads the file once at open, writes the whole file after every change
// by temporary file, fsync, rename and directory fsync, so a crash leaves the old or the new file.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/SettingsFileFormat.h"
#include "engine/services/SettingsStore.h"

namespace engine {

namespace {

constexpr int kMaxAsideNumber = 999;

std::string errorText(int error) {
    return std::strerror(error);
}

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the whole file, or returns why it is not a readable regular file. O_NONBLOCK keeps a
// FIFO at the path from blocking the game at start. Stops one chunk past the size limit: that
// is enough for the decoder to refuse it, whatever the file's real size.
bool readFile(const std::string& path, std::string& out, std::string& why, bool& missing) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        // Nothing can exist there yet, also when a parent is not a directory: a first run.
        missing = errno == ENOENT || errno == ENOTDIR;
        why = "cannot be opened: " + errorText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        why = "cannot be examined: " + errorText(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "is a directory";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    char buffer[4096];
    while (out.size() <= settingsfile::kMaxFileBytes) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read: " + errorText(errno);
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool pathTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Renames without ever replacing an existing file; falls back to a check where the file
// system does not support RENAME_NOREPLACE.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (pathTaken(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string directoryOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// One atomic replacement of `path` by `data`; returns the failed step and its error, or "".
std::string writeAtomically(const std::string& path, const std::string& data) {
    std::string dir = directoryOf(path);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "creating " + dir + ": " + ec.message();

    std::string tmpName = path + ".tmp-XXXXXX";
    std::vector<char> tmp(tmpName.begin(), tmpName.end());
    tmp.push_back('\0');
    Fd file{::mkostemp(tmp.data(), O_CLOEXEC)};
    if (file.fd < 0) return "creating a temporary file: " + errorText(errno);

    std::string step;
    if (!writeAll(file.fd, data))
        step = "writing";
    else if (::fsync(file.fd) != 0)
        step = "syncing";
    else if (::close(file.release()) != 0)
        step = "closing";
    else if (::rename(tmp.data(), path.c_str()) != 0)
        step = "renaming";
    if (!step.empty()) {
        std::string why = step + ": " + errorText(errno);
        ::unlink(tmp.data());
        return why;
    }

    Fd directory{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd < 0 || ::fsync(directory.fd) != 0)
        return "syncing directory " + dir + ": " + errorText(errno);
    return "";
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
    load();
}

void FileSettingsStore::load() {
    std::string text, problem;
    bool missing = false;
    if (readFile(path_, text, problem, missing)) {
        auto decoded = settingsfile::decode(text);
        if (decoded.error.empty()) {
            values_ = std::move(decoded.values);
            return;
        }
        problem = decoded.error;
    } else if (missing) {
        return;  // first run: the file appears with the first set
    }

    std::string why;
    if (auto aside = moveAside(why)) {
        debuglog::write("store",
                        "settings file %s is damaged (%s); moved aside to %s, starting empty",
                        path_.c_str(), problem.c_str(), aside->c_str());
    } else {
        writable_ = false;
        debuglog::write("store",
                        "settings file %s is damaged (%s) and could not be moved aside (%s); left "
                        "in place, starting empty and keeping changes in memory only",
                        path_.c_str(), problem.c_str(), why.c_str());
    }
}

std::optional<std::string> FileSettingsStore::moveAside(std::string& why) const {
    for (int n = 0; n <= kMaxAsideNumber; ++n) {
        std::string target = path_ + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        int error = renameNoReplace(path_, target);
        if (error == 0) return target;
        if (error != EEXIST) {
            why = errorText(error);
            return std::nullopt;
        }
    }
    why = "every name up to .damaged." + std::to_string(kMaxAsideNumber) + " is taken";
    return std::nullopt;
}

void FileSettingsStore::persist() {
    if (!writable_) return;
    std::string data = settingsfile::encode(values_);
    // A file the next start would refuse as damaged is never written.
    std::string failure = data.size() > settingsfile::kMaxFileBytes
                              ? "it would be larger than the limit of " +
                                    std::to_string(settingsfile::kMaxFileBytes) + " bytes"
                              : writeAtomically(path_, data);
    if (!failure.empty())
        debuglog::write("store",
                        "could not save settings file %s (%s); keeping the value in memory",
                        path_.c_str(), failure.c_str());
}

std::string FileSettingsStore::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG and are ignored.
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/gelarion/settings";
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    } else {
        home = ".";
    }
    return home + "/.local/share/gelarion/settings";
}

}  // namespace engine
