// A thread that runs the test's tasks one at a time, each to its end before
// run() returns, so a test can say which thread does what and in which order.
#pragma once

#include "TinyCheck.h"

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

class TestThread {
public:
    TestThread() : thread_([this] { loop(); }) {}
    ~TestThread() { finish(); }
    TestThread(const TestThread &) = delete;
    TestThread &operator=(const TestThread &) = delete;

    void run(std::function<void()> task)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        task_ = std::move(task);
        hasTask_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hasTask_; });
    }

    // Ends the thread; the system then destroys the windows it made.
    void finish()
    {
        if (!thread_.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return hasTask_ || stop_; });
            if (hasTask_) {
                std::function<void()> task = std::move(task_);
                lock.unlock();
                try {
                    task();
                } catch (...) {
                    CHECK(!"task threw");
                }
                lock.lock();
                hasTask_ = false;
                changed_.notify_all();
            } else {
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;
    bool hasTask_ = false;
    bool stop_ = false;
    std::thread thread_;
};
