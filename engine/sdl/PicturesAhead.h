// Pictures decoded ahead of the frame that first shows them, on a thread of their own that runs
// only where a core would otherwise idle: an animation's next frame is decoded while the game
// waits for its next frame, not in the frame that shows it. Knows files and pixels, not
// renderers: the caller uploads what it takes.
#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Texture.h"
#include "engine/sdl/PictureDecode.h"

namespace engine::sdl {

// A picture to decode: its file, the byte order and whether its clear margins may go.
struct AheadRequest {
    std::string path;
    PixelOrder order = PixelOrder::Bgra;
    bool crop = false;
    bool operator==(const AheadRequest&) const = default;
};

class PicturesAhead {
  public:
    PicturesAhead() = default;
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;
    ~PicturesAhead();

    // What `picture` needs decoded, or none when it needs nothing (it has its texture already).
    using RequestFor = std::function<std::optional<AheadRequest>(const Texture& picture)>;
    // The pictures wanted soon: those not asked for yet are queued (`requestFor` is asked only
    // about them, once while they stay wanted); anything asked before and not wanted now is
    // dropped, decoded or not. Does nothing, or part of it, when the thread holds the lock at that
    // moment (it waits for no thread that runs only on idle cores); the next frame's call does the
    // rest.
    void want(const std::vector<const Texture*>& pictures, const RequestFor& requestFor);
    // The picture as decoded ahead, and forgotten here; none when it was not asked for this way,
    // is not decoded yet or the thread holds the lock (the caller then decodes it itself).
    // Never waits for the thread.
    std::optional<DecodedPicture> take(const AheadRequest& request);
    // Waits until nothing is queued or being decoded.
    void settle();
    // Pictures queued, being decoded or decoded and not taken.
    std::size_t held() const;

  private:
    enum class State { Queued, Decoding, Done };
    struct Job {
        AheadRequest request;
        State state = State::Queued;
        bool dropped = false;   // no longer wanted while it was being decoded
        bool declined = false;  // `requestFor` said it needs nothing: remembered, not decoded
        DecodedPicture result;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job queued, or stopping
    std::condition_variable done_;  // a job finished
    std::list<Job> jobs_;           // stable while the worker decodes one
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine::sdl
