/*
 * Runs two parts of a scan at once, one on the calling thread and one on a worker, and merges
 * their progress into one report on the calling thread. The parts share an atomic count of the
 * helper's bytes and a stop flag that the helper's progress checks after each block. The helper's
 * end and a finished flag are set under a mutex and announced through a condition variable.
 */
#include "core/dumpfile/scanintwo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace byzel {
namespace {

// 16 MiB, or 16777216 bytes.
constexpr std::int64_t kTwoPartsFrom = std::int64_t{16} << 20;
// How often the progress hears while this thread waits for the helper.
constexpr std::chrono::milliseconds kWaitingReport{20};

} // namespace

bool worthScanningInTwo(std::int64_t length) {
    // Static, so the core count is asked once per process.
    static const bool secondCore = std::thread::hardware_concurrency() > 1;
    return secondCore && length >= kTwoPartsFrom;
}

TwoPartEnds scanInTwo(const PartScan& own, const PartScan& helper, std::int64_t total,
                      const ProgressFn& progress) {
    TwoPartEnds ends;
    // Relaxed order is enough: the count only feeds progress, and ends.helper is read under the
    // mutex.
    std::atomic<std::int64_t> helperDone = 0;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool helperFinished = false;
    std::thread worker([&] {
        const ScanEnd end = helper([&](std::int64_t done, std::int64_t) {
            helperDone.store(done, std::memory_order_relaxed);
            return !stop.load(std::memory_order_relaxed);
        });
        const std::lock_guard lock(mutex);
        ends.helper = end;
        helperFinished = true;
        finished.notify_one();
    });

    // Reports only what has grown, so that the progress always hears of more done.
    std::int64_t ownDone = 0;
    // Starts at -1 so that even a first count of 0 is reported.
    std::int64_t reported = -1;
    const auto report = [&] {
        const std::int64_t done = ownDone + helperDone.load(std::memory_order_relaxed);
        if (progress && done > reported && !stop.load(std::memory_order_relaxed)) {
            reported = done;
            if (!progress(done, total)) {
                ends.stopped = true;
                stop.store(true, std::memory_order_relaxed);
            }
        }
        return !stop.load(std::memory_order_relaxed);
    };
    // The parts' own totals are ignored; progress hears the total scanInTwo was given.
    ends.own = own([&](std::int64_t done, std::int64_t) {
        ownDone = done;
        return report();
    });
    // The helper then sees stop at its next progress call and ends there.
    if (ends.own != ScanEnd::Complete)
        stop.store(true, std::memory_order_relaxed);
    std::unique_lock lock(mutex);
    // Every 20 ms without the helper finishing, progress hears again; the lock is let go meanwhile
    // so the helper can finish.
    while (!finished.wait_for(lock, kWaitingReport, [&] { return helperFinished; })) {
        lock.unlock();
        report();
        lock.lock();
    }
    lock.unlock();
    worker.join();
    return ends;
}

} // namespace byzel
