// The file operations a save makes, behind one small interface: the system's by default, and in
// tests a recording one from which every state a power cut could leave is rebuilt.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class FileOps {
  public:
    virtual ~FileOps() = default;
    // Creates and opens a new file from a mkstemp template ("...XXXXXX"), replacing the X's in
    // `name`. Returns the descriptor, or -1 with errno set.
    virtual int createTemporary(std::string& name) = 0;
    // Each returns false with errno set on failure.
    virtual bool write(int fd, std::string_view data) = 0;
    virtual bool sync(int fd) = 0;
    virtual bool close(int fd) = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    virtual bool syncDirectory(const std::string& dir) = 0;
    virtual bool remove(const std::string& path) = 0;
    // Takes the exclusive lock on an open file without waiting: false with errno set, EWOULDBLOCK
    // when another holds it. Tests inject other failures here.
    virtual bool lock(int fd);
    // Renames `from` to `to` unless `to` exists: 0, or the error (EEXIST when it exists).
    virtual int renameAside(const std::string& from, const std::string& to);

    // The operating system's calls.
    static FileOps& system();
};

}  // namespace engine
