#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Holds the references handed over by autorelease() and drops them when drained; the frame loop
// drains the pool once a frame, after the scheduler and before rendering. Pools nest: a pool made
// on the stack becomes the current one until it is destroyed.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();

    static AutoreleasePool& current();

    void addObject(Ref* obj);
    void clear();  // releases every object added so far, including those added while clearing
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace eng
