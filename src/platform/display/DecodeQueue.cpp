#include "platform/display/DecodeQueue.h"

namespace platform::display {

DecodeQueue& DecodeQueue::get() {
    // The runtime is made first, so that it outlives the worker that posts to it.
    runtime::Runtime::get();
    static DecodeQueue queue;
    return queue;
}

DecodeQueue::DecodeQueue() : _thread([this] { work(); }) {}

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_one();
    _thread.join();
}

DecodeTicket DecodeQueue::submit(events::Guard owner, std::vector<std::uint8_t> bytes, Done done) {
    DecodeTicket ticket;
    ticket._cancelled = std::make_shared<std::atomic<bool>>(false);
    ticket._busy = runtime::Runtime::get().busy();
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(Job{std::move(owner), std::move(bytes), std::move(done), ticket._cancelled});
    }
    _wake.notify_one();
    return ticket;
}

void DecodeQueue::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        if (job.cancelled->load()) continue;
        DecodedImage image = ImageDecoder::decode(job.bytes);
        job.bytes = {};
        runtime::Runtime::get().postFromThread(
            std::move(job.owner), [cancelled = std::move(job.cancelled), done = std::move(job.done),
                                   image = std::move(image)]() mutable {
                if (!cancelled->load()) done(std::move(image));
            });
    }
}

}  // namespace platform::display
