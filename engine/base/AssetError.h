// The one error the engine raises: an asset (picture, font, particle description, sound) that is
// missing or unreadable. The message always names the file; the application reports it and stops.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class AssetError : public std::runtime_error {
  public:
    AssetError(const std::string& file, const std::string& why)
        : std::runtime_error(why + ": " + file), file_(file) {}
    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

}  // namespace engine
