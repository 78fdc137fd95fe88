#include "StandinInternal.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace appkit_standin {
namespace {

std::mutex g_eventsMutex;
std::vector<Event> g_events;
std::atomic<bool> g_failPixelFormat{false};
std::atomic<bool> g_failContext{false};
std::atomic<bool> g_failMakeCurrent{false};
std::atomic<bool> g_recordQueries{false};

} // namespace

void Record(Event event)
{
    event.pool = CurrentAutoreleasePool();
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.push_back(std::move(event));
}

std::vector<Event> Events()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    // Returns a copy, taken under the lock.
    return g_events;
}

void ClearEvents()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.clear();
    g_recordQueries = false;
}

void RecordQueries(bool on) { g_recordQueries = on; }
bool RecordingQueries() { return g_recordQueries; }

void FailNextPixelFormat() { g_failPixelFormat = true; }
void FailNextContext() { g_failContext = true; }
void FailNextMakeCurrent() { g_failMakeCurrent = true; }
// exchange reads and clears in one step, so two threads cannot both take the same failure.
bool TakePixelFormatFailure() { return g_failPixelFormat.exchange(false); }
bool TakeContextFailure() { return g_failContext.exchange(false); }
bool TakeMakeCurrentFailure() { return g_failMakeCurrent.exchange(false); }

} // namespace appkit_standin
