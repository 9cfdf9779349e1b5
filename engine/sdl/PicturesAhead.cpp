#include "engine/sdl/PicturesAhead.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine::sdl {

PicturesAhead::~PicturesAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PicturesAhead::want(const std::vector<const Texture*>& pictures,
                         const RequestFor& requestFor) {
    // The thread may hold the lock and be waiting for a core: never wait for it here, the next
    // frame asks again.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return;
    auto wanted = [&](const Job& j) {
        return std::any_of(pictures.begin(), pictures.end(),
                           [&](const Texture* p) { return p && p->path == j.request.path; });
    };
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->dropped || wanted(*it)) {
            ++it;
        } else if (it->state == State::Decoding) {
            (it++)->dropped = true;  // the worker lets it go when done
        } else {
            it = jobs_.erase(it);
        }
    }
    bool queued = false;
    for (const Texture* p : pictures) {
        if (!p || std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) {
                return !j.dropped && j.request.path == p->path;
            }))
            continue;
        // Asked without the lock: it may look at the renderer's pictures, never at this.
        lock.unlock();
        std::optional<AheadRequest> request = requestFor(*p);
        if (!lock.try_lock()) break;
        Job& job = jobs_.emplace_back();
        if (!request) {
            // Kept while wanted, so that it is not asked about every frame.
            job.request.path = p->path;
            job.state = State::Done;
            job.declined = true;
            continue;
        }
        job.request = std::move(*request);
        queued = true;
    }
    if (lock.owns_lock()) lock.unlock();
    if (!queued) return;
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

std::optional<DecodedPicture> PicturesAhead::take(const AheadRequest& request) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return std::nullopt;
    const auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
        return !j.dropped && j.request.path == request.path;
    });
    if (it == jobs_.end()) return std::nullopt;
    if (it->state != State::Done) {
        // Not done yet: the frame decodes it with its other pictures rather than wait for a
        // thread that only runs when nothing else does.
        if (it->state == State::Decoding)
            it->dropped = true;
        else
            jobs_.erase(it);
        return std::nullopt;
    }
    std::optional<DecodedPicture> out;
    // Asked another way since (margins, byte order): decoded again as now asked.
    if (!it->declined && it->request == request) out = std::move(it->result);
    jobs_.erase(it);
    return out;
}

void PicturesAhead::settle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
        return std::none_of(jobs_.begin(), jobs_.end(),
                            [](const Job& j) { return j.state != State::Done; });
    });
}

std::size_t PicturesAhead::held() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        jobs_.begin(), jobs_.end(), [](const Job& j) { return !j.dropped && !j.declined; }));
}

void PicturesAhead::run() {
#if defined(__linux__)
    // Only on a core with nothing else to do: never in the way of a frame.
    const sched_param idle{};
    sched_setscheduler(0, SCHED_IDLE, &idle);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        auto next = jobs_.end();
        wake_.wait(lock, [&] {
            next = std::find_if(jobs_.begin(), jobs_.end(),
                                [](const Job& j) { return j.state == State::Queued; });
            return stop_ || next != jobs_.end();
        });
        if (stop_) return;
        next->state = State::Decoding;
        const AheadRequest request = next->request;
        lock.unlock();
        DecodedPicture decoded = decodePicture(request.path, request.order, request.crop);
        lock.lock();
        if (next->dropped) {
            jobs_.erase(next);
        } else {
            next->result = std::move(decoded);
            next->state = State::Done;
        }
        done_.notify_all();
    }
}

}  // namespace engine::sdl
