#pragma once

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

// What the game asked for and the asset tree lacked: a node path, an animation, a frame event, a
// sprite frame, a file or a layout node kind. Lookups report here; each distinct miss is logged
// once (with where it was asked for) and kept, so a test can build every screen and fail on any.
class MissRecorder {
public:
    enum class Kind { Node, Animation, FrameEvent, Frame, File, NodeKind };

    struct Miss {
        Kind kind;
        std::string what;   // the name or path asked for
        std::string where;  // the file and node path it was asked from
        bool operator<(const Miss& o) const {
            return std::tie(kind, what, where) < std::tie(o.kind, o.what, o.where);
        }
    };

    static MissRecorder* getInstance();

    // Records a miss; logs it the first time it is seen. Returns whether it was new.
    bool report(Kind kind, const std::string& what, const std::string& where);
    // Records a miss its caller has already logged in its own words; logs nothing.
    bool record(Kind kind, const std::string& what, const std::string& where);

    std::vector<Miss> getMisses() const;  // in the order they were first seen
    void clear();                         // tests: forget everything seen so far

    static const char* kindName(Kind kind);

private:
    mutable std::mutex mutex_;
    std::set<Miss> seen_;
    std::vector<Miss> order_;
};

}  // namespace eng
