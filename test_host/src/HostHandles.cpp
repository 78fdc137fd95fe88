/*
 * Gives the plug-in memory handles from a table shared by all calls. A handle is the address of a
 * Block's data pointer, so dereferencing it reaches the memory, and one mutex guards the map of
 * live blocks, lock counts and the count of bad disposals. NewHandle makes zeroed memory,
 * LockHandle returns it, ResizeHandle grows or shrinks it in place in the table, and DisposeHandle
 * frees it. Unknown handles are ignored, and a disposal of one is counted instead.
 */
#include "HostServices.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace corvane_test {
namespace {

// A handle points at the first member, the block's address.
struct Block {
    // Since the handle is this member's address, updating it after a realloc keeps old handles
    // pointing at the new memory.
    void *data;
    A_HandleSize size;
    int locks;
};

std::mutex g_mutex;
std::map<PF_Handle, Block *> g_blocks;
long g_bad_disposals = 0;

Block *Find(PF_Handle h) {
    auto it = g_blocks.find(h);
    return it == g_blocks.end() ? nullptr : it->second;
}

} // namespace

PF_Handle NewHandle(A_HandleSize size) {
    // An injected fault gives a null handle with nothing allocated.
    if (Inject(HostCall::NewHandle)) return nullptr;
    // Zero is rounded up to one byte so calloc has a real block to return; the memory starts
    // zeroed.
    auto *block = new Block{std::calloc(size ? size_t(size) : 1, 1), size, 0};
    if (!block->data) {
        delete block;
        return nullptr;
    }
    PF_Handle h = &block->data;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_blocks[h] = block;
    return h;
}

void *LockHandle(PF_Handle h) {
    if (Inject(HostCall::LockHandle)) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    Block *b = Find(h);
    // An unknown handle gives null and changes no lock count.
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

void UnlockHandle(PF_Handle h) {
    Inject(HostCall::UnlockHandle);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Block *b = Find(h))
        if (b->locks > 0) --b->locks;
}

void DisposeHandle(PF_Handle h) {
    Inject(HostCall::DisposeHandle);
    Block *b = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        b = Find(h);
        if (!b) {
            // A handle not in the table, including one already disposed, is counted here and not
            // freed.
            ++g_bad_disposals;
            return;
        }
        g_blocks.erase(h);
    }
    // Freed outside the lock, after the entry is gone, so no other thread can find it.
    std::free(b->data);
    delete b;
}

A_HandleSize GetHandleSize(PF_Handle h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block *b = Find(h);
    // An unknown handle reports size 0.
    return b ? b->size : 0;
}

PF_Err ResizeHandle(A_HandleSize new_size, PF_Handle *h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Block *b = h ? Find(*h) : nullptr;
    if (!b) return PF_Err_BAD_CALLBACK_PARAM;
    void *grown = std::realloc(b->data, new_size ? size_t(new_size) : 1);
    // On failure the old memory and size stay as they were.
    if (!grown) return PF_Err_OUT_OF_MEMORY;
    // Only grown bytes are zeroed: growing 16 to 24 clears bytes 16 to 23.
    if (new_size > b->size) std::memset(static_cast<char *>(grown) + b->size, 0, size_t(new_size - b->size));
    b->data = grown;
    b->size = new_size;
    return PF_Err_NONE;
}

long LiveHandleCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return long(g_blocks.size());
}

long BadDisposalCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_bad_disposals;
}

} // namespace corvane_test
