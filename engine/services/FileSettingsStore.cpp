// The file-backed store: reads the file once at open, writes the whole file after every change
// by temporary file, fsync, rename and directory fsync, so a crash leaves the old or the new file.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/FileOps.h"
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

// Reads the whole file, or returns why it is not a readable regular file. O_NONBLOCK keeps a
// FIFO at the path from blocking the game at start. Stops one chunk past the size limit: that
// is enough for the decoder to refuse it, whatever the file's real size.
bool readFile(const std::string& path, std::string& out, std::string& why, bool& missing,
              bool& notAFile) {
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
    if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
        notAFile = true;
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

std::string directoryOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandom = 6;  // the X's of mkstemp

// The path as the kernel resolves it, absolute: every link on the way (in a folder or at the end)
// is read and followed from the folder it sits in, and a ".." after a link leaves the link's
// target, never the link's own folder. What does not exist yet (a dangling link's target, the
// folders still to be made) is kept as it stands. Empty on a loop (more links than the kernel
// follows).
std::string resolvePath(const std::string& path) {
    std::vector<std::string> todo;  // components still to walk, the next one last
    auto pushFront = [&todo](const std::string& p) {
        std::vector<std::string> parts;
        for (const auto& part : std::filesystem::path(p)) {
            std::string name = part.string();
            if (!name.empty() && name != "/") parts.push_back(name);
        }
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    std::string done = "/";  // resolved so far: real folders only
    if (path.empty() || path[0] != '/') {
        std::error_code ec;
        done = std::filesystem::current_path(ec).string();
        if (ec) done = ".";
    }
    pushFront(path);
    int links = 0;
    bool exists = true;  // past a missing component nothing can be a link
    while (!todo.empty()) {
        std::string name = std::move(todo.back());
        todo.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            std::string parent = std::filesystem::path(done).parent_path().string();
            done = parent.empty() ? "/" : parent;
            continue;
        }
        std::string next = done;
        if (next != "/") next += '/';
        next += name;
        struct stat info {};
        exists = exists && ::lstat(next.c_str(), &info) == 0;
        if (!exists || !S_ISLNK(info.st_mode)) {
            done = std::move(next);
            continue;
        }
        if (++links > kMaxLinks) return "";
        std::vector<char> target(
            static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
        if (n < 0) return "";
        std::string to(target.data(), static_cast<std::size_t>(n));
        if (!to.empty() && to[0] == '/') done = "/";
        pushFront(to);
    }
    return done;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path)
    : FileSettingsStore(std::move(path), FileOps::system()) {}

FileSettingsStore::FileSettingsStore(std::string path, FileOps& ops)
    : path_(std::move(path)), ops_(ops) {
    try {
        open();
    } catch (...) {
        if (lockFd_ >= 0) ::close(lockFd_);
        throw;
    }
}

FileSettingsStore::~FileSettingsStore() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

void FileSettingsStore::open() {
    file_ = resolvePath(path_);
    struct stat info {};
    if (!file_.empty() && ::stat(file_.c_str(), &info) != 0 && errno == ELOOP) file_.clear();
    if (file_.empty())
        throw StoreRefused(StoreRefused::Reason::NotAFile, path_,
                           path_ + " is a loop of symbolic links, not a settings file");
    if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw StoreRefused(
            StoreRefused::Reason::NotAFile, path_,
            path_ + (S_ISDIR(info.st_mode) ? " is a directory" : " is not a regular file") +
                ", not a settings file");
    // A newer version's file is refused before the lock is made, so nothing appears beside it.
    // Read again under the lock below: this look only decides whether to go on.
    std::string text, problem;
    bool missing = false, notAFile = false;
    if (readFile(file_, text, problem, missing, notAFile) && settingsfile::decode(text).newer)
        throw refusedAsNewer();
    lock();
    removeLeftovers();
    load();
}

StoreRefused FileSettingsStore::refusedAsNewer() const {
    return StoreRefused(StoreRefused::Reason::NewerVersion, path_,
                        "the progress in " + path_ + " comes from a newer version of Gelarion");
}

// flock on a file of its own beside the store: the store file itself is replaced by every
// save, so a lock on it would not outlive the first save. Fails closed: a store that cannot be
// locked for any reason is refused, as one another game holds, since two games on one file
// lose each other's writes.
void FileSettingsStore::lock() {
    // The folders a first run makes, deepest first: a refused store takes them away again.
    std::vector<std::string> made;
    for (std::filesystem::path dir = directoryOf(file_); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        struct stat info {};
        if (::lstat(dir.c_str(), &info) == 0) break;
        made.push_back(dir.string());
    }
    std::error_code ec;
    std::filesystem::create_directories(directoryOf(file_), ec);
    struct Unmake {
        std::vector<std::string>& made;
        bool keep = false;
        ~Unmake() {
            if (!keep)
                for (const std::string& dir : made) ::rmdir(dir.c_str());
        }
    } unmake{made};
    const std::string lockPath = file_ + ".lock";
    auto refuse = [&](const std::string& why) {
        return StoreRefused(StoreRefused::Reason::Unlockable, path_,
                            "the progress in " + path_ +
                                " cannot be locked against a second game (" + lockPath + " " + why +
                                ")");
    };
    // A game that made the lock file and was then refused removes it again; whoever locked the
    // removed file tries once more on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        bool created = false;
        Fd fd{::open(lockPath.c_str(), O_RDWR | kFlags)};
        if (fd.fd < 0 && errno == ENOENT) {
            fd.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
            created = fd.fd >= 0;
            if (fd.fd < 0 && errno == EEXIST) continue;  // another game made it just now
        }
        // An existing lock file in a folder this user cannot write still takes a lock.
        int openError = fd.fd < 0 ? errno : 0;
        if (openError == EACCES || openError == EROFS) {
            fd.fd = ::open(lockPath.c_str(), O_RDONLY | kFlags);
            if (fd.fd < 0 && errno != ENOENT) openError = errno;
        }
        if (fd.fd < 0)
            throw refuse(openError == ELOOP    ? "is a symbolic link"
                         : openError == EISDIR ? "is a directory"
                                               : "cannot be opened: " + errorText(openError));
        struct stat info {};
        if (::fstat(fd.fd, &info) != 0) throw refuse("cannot be examined: " + errorText(errno));
        if (!S_ISREG(info.st_mode)) throw refuse("is not a regular file");
        if (!ops_.lock(fd.fd)) {
            const int error = errno;
            if (created) ::unlink(lockPath.c_str());
            if (error == EWOULDBLOCK)
                throw StoreRefused(StoreRefused::Reason::InUse, path_,
                                   "the progress in " + path_ + " is in use by another game");
            throw refuse("cannot be locked: " + errorText(error));
        }
        // Locked; but if a refused game removed the file meanwhile, the lock guards nothing.
        struct stat now {};
        if (::stat(lockPath.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
            now.st_ino == info.st_ino) {
            lockFd_ = fd.release();
            unmake.keep = true;
            return;
        }
    }
    throw refuse("keeps being replaced");
}

// A save killed between creating its temporary file and the rename leaves the file behind. With
// the lock held no save of ours is in flight, so every such file is a leftover.
void FileSettingsStore::removeLeftovers() const {
    std::string dir = directoryOf(file_);
    std::string prefix =
        std::filesystem::path(file_).filename().string() + std::string(kTemporaryMark);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name(entry->d_name);
        if (name.size() == prefix.size() + kTemporaryRandom && name.starts_with(prefix))
            leftovers.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        std::string full = (std::filesystem::path(dir) / name).string();
        struct stat info {};
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(full.c_str());
    }
}

// One atomic replacement of the file by `data`; returns the failed step and its error, or "".
std::string FileSettingsStore::writeAtomically(const std::string& data) {
    std::string dir = directoryOf(file_);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "creating " + dir + ": " + ec.message();

    std::string tmp = file_ + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X');
    int fd = ops_.createTemporary(tmp);
    if (fd < 0) return "creating a temporary file: " + errorText(errno);

    std::string step;
    if (!ops_.write(fd, data))
        step = "writing";
    else if (!ops_.sync(fd))
        step = "syncing";
    if (!step.empty()) {
        std::string why = step + ": " + errorText(errno);
        ops_.close(fd);
        ops_.remove(tmp);
        return why;
    }
    if (!ops_.close(fd))
        step = "closing";
    else if (!ops_.rename(tmp, file_))
        step = "renaming";
    if (!step.empty()) {
        std::string why = step + ": " + errorText(errno);
        ops_.remove(tmp);
        return why;
    }
    // Without this the rename may still be lost to a power cut after the set has returned.
    if (!ops_.syncDirectory(dir)) return "syncing directory " + dir + ": " + errorText(errno);
    return "";
}

void FileSettingsStore::load() {
    std::string text, problem;
    bool missing = false;
    bool notAFile = false;
    if (readFile(file_, text, problem, missing, notAFile)) {
        auto decoded = settingsfile::decode(text);
        if (decoded.error.empty()) {
            values_ = std::move(decoded.values);
            return;
        }
        // Progress from a later version is not damage: it stays exactly as it is.
        if (decoded.newer) throw refusedAsNewer();
        problem = decoded.error;
    } else if (notAFile) {
        throw StoreRefused(StoreRefused::Reason::NotAFile, path_,
                           path_ + " " + problem + ", not a settings file");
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
        std::string target = file_ + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        int error = ops_.renameAside(file_, target);
        if (error == 0) return target;
        if (error != EEXIST) {
            why = errorText(error);
            return std::nullopt;
        }
    }
    why = "every name up to .damaged." + std::to_string(kMaxAsideNumber) + " is taken";
    return std::nullopt;
}

void FileSettingsStore::setSaveFailureNotice(std::function<void()> notice) {
    notice_ = std::move(notice);
    if (failed_) saveFailed();
}

void FileSettingsStore::saveFailed() {
    failed_ = true;
    if (noticed_ || !notice_) return;
    noticed_ = true;
    notice_();
}

void FileSettingsStore::persist() {
    if (!writable_) {
        saveFailed();
        return;
    }
    std::string data = settingsfile::encode(values_);
    // A file the next start would refuse as damaged is never written.
    std::string failure = data.size() > settingsfile::kMaxFileBytes
                              ? "it would be larger than the limit of " +
                                    std::to_string(settingsfile::kMaxFileBytes) + " bytes"
                              : writeAtomically(data);
    if (!failure.empty()) {
        debuglog::write("store",
                        "could not save settings file %s (%s); keeping the value in memory",
                        path_.c_str(), failure.c_str());
        saveFailed();
    }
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
