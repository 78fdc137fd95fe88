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

} // namespace

void Record(Event event)
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.push_back(std::move(event));
}

std::vector<Event> Events()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    return g_events;
}

void ClearEvents()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.clear();
}

void FailNextPixelFormat() { g_failPixelFormat = true; }
void FailNextContext() { g_failContext = true; }
bool TakePixelFormatFailure() { return g_failPixelFormat.exchange(false); }
bool TakeContextFailure() { return g_failContext.exchange(false); }

} // namespace appkit_standin
