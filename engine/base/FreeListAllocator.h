#pragma once

#include <cstddef>
#include <new>

namespace eng {

// An allocator for node-based containers that keeps freed single elements on a free list and
// hands them out again, so a map that gains and loses an entry per ball (the scheduler's and the
// notification centre's per-target tables) costs no heap call per entry once a board has been
// built. Arrays (a hash table's buckets) go to the heap as usual. One list per element type and
// thread; what it holds is kept for the next entry, never given back.
template <typename T>
class FreeListAllocator {
public:
    using value_type = T;

    FreeListAllocator() noexcept = default;
    template <typename U>
    FreeListAllocator(const FreeListAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (kListed) {
            if (n == 1 && head()) {
                Block* b = head();
                head() = b->next;
                return reinterpret_cast<T*>(b);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (kListed) {
            if (n == 1) {
                Block* b = reinterpret_cast<Block*>(p);
                b->next = head();
                head() = b;
                return;
            }
        }
        ::operator delete(p);
    }

    template <typename U>
    bool operator==(const FreeListAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const FreeListAllocator<U>&) const noexcept {
        return false;
    }

private:
    struct Block {
        Block* next;
    };
    static constexpr bool kListed = sizeof(T) >= sizeof(Block) && alignof(T) <= alignof(std::max_align_t);

    // Never emptied: the blocks stay reachable from it, and a container destroyed late in the
    // program's exit still has a list to give its elements back to.
    static Block*& head() {
        thread_local Block* list = nullptr;
        return list;
    }
};

}  // namespace eng
