// Work spread over threads where the build has them: the command's observers, the mixed model's
// observers within one evaluation. The page's WebAssembly has no threads (a module with them
// would need cross-origin isolation, which a page opened from disk does not have) and runs the
// same work in order.
#pragma once

#include <atomic>
#include <cstddef>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#include <vector>
#define TINTMETER_THREADS 1
#endif

namespace tintmeter::threshold {

// Calls work(i) for every i below count, on up to `threads` threads, each taking the next index
// as it finishes one: observers take very different times (a clean fit or one searched along the
// bounds), so a fixed share each would leave one thread idle.
template <typename Work> void forEachIndex(std::size_t count, int threads, Work work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
#ifdef TINTMETER_THREADS
    std::vector<std::thread> pool;
    for (int t = 1; t < threads && static_cast<std::size_t>(t) < count; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : pool) {
        thread.join();
    }
#else
    (void)threads;
    worker();
#endif
}

} // namespace tintmeter::threshold
