// Notifications as the game relies on them: observers that remove or destroy themselves or others
// during a post are skipped, posts within posts, object filters, duplicates, and the test recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using eng::Node;
using eng::NotificationCenter;

namespace {

NotificationCenter* center() {
    return NotificationCenter::getInstance();
}

// A view-like observer with a member selector.
class View : public Node {
public:
    static View* create(std::vector<std::string>* log, const std::string& name) {
        auto* v = eng::createAutoreleased<View>();
        v->log_ = log;
        v->setName(name);
        return v;
    }
    void onRemoveView(eng::Ref* object) {
        log_->push_back(getName());
        if (onPost) onPost(object);
    }
    std::function<void(eng::Ref*)> onPost;

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

class Notifications : public eng_test::EngineFixture {
protected:
    std::vector<std::string> log_;
    View* view(const std::string& name) {
        auto* v = View::create(&log_, name);
        scene()->addChild(v);
        center()->addObserver(v, callfuncO_selector(View::onRemoveView), "noti_view_remove_view");
        return v;
    }
};

TEST_F(Notifications, ObserversRemovedOrDestroyedDuringAPostAreSkipped) {
    struct Case {
        const char* what;
        int action;  // 0 the first removes the second's observer, 1 destroys the second view,
                     // 2 empties the layer (destroying every view, itself included), 3 removes its own
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"observer removed", 0, {"a", "c"}},
        {"observer's view destroyed", 1, {"a", "c"}},
        {"whole layer emptied", 2, {"a"}},
        {"removes itself", 3, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        log_.clear();
        scene()->removeAllChildren();
        View* a = view("a");  // held only by the scene once the frame's pool is drained
        View* b = view("b");
        view("c");
        int action = c.action;
        eng::Scene* s = scene();
        a->onPost = [a, b, s, action](eng::Ref*) {
            if (action == 0) center()->removeObserver(b, "noti_view_remove_view");
            if (action == 1) b->removeFromParent();
            if (action == 2) s->removeAllChildren();
            if (action == 3) center()->removeAllObservers(a);
        };
        step();
        center()->postNotification("noti_view_remove_view");
        EXPECT_EQ(log_, c.expected) << c.what;
    }
}

TEST_F(Notifications, ObserversAddedDuringAPostWaitForTheNextOne) {
    View* a = view("a");
    a->onPost = [this](eng::Ref*) {
        if (log_.size() == 1) view("late");
    };
    center()->postNotification("noti_view_remove_view");
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
    center()->postNotification("noti_view_remove_view");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(Notifications, ObjectFilterDuplicatesAndRemoval) {
    auto* target = Node::create();
    auto* ball = Node::create();
    auto* other = Node::create();
    std::vector<eng::Ref*> got;
    center()->addObserver(
        target, [&](eng::Ref* o) { got.push_back(o); }, "game_add_clear_ball", ball);
    center()->addObserver(
        target, [&](eng::Ref* o) { got.push_back(o); }, "game_add_clear_ball", ball);  // ignored
    center()->postNotification("game_add_clear_ball", other);
    center()->postNotification("game_add_clear_ball", ball);
    center()->postNotification("game_add_clear_ball");
    EXPECT_EQ(got, (std::vector<eng::Ref*>{ball}));

    EXPECT_TRUE(center()->hasObserver(target, "game_add_clear_ball"));
    EXPECT_EQ(center()->removeAllObservers(target), 1);
    center()->postNotification("game_add_clear_ball", ball);
    EXPECT_EQ(got.size(), 1u);

    // Names are taken exactly as they stand, a trailing tab included.
    center()->addObserver(
        target, [&](eng::Ref* o) { got.push_back(o); }, "game_game_over\t");
    center()->postNotification("game_game_over");
    EXPECT_EQ(got.size(), 1u);
    center()->postNotification("game_game_over\t");
    EXPECT_EQ(got.size(), 2u);
    center()->removeAllObservers(target);
}

TEST_F(Notifications, ADestroyedNodeLeavesNoObserverBehind) {
    {
        View* v = View::create(&log_, "gone");
        center()->addObserver(v, callfuncO_selector(View::onRemoveView), "noti_view_remove_view");
    }
    step();  // the pool destroys the view
    EXPECT_EQ(center()->observerCount(), 0u);
    center()->postNotification("noti_view_remove_view");
    EXPECT_TRUE(log_.empty());
}

TEST_F(Notifications, TheFixtureRecordsEveryPostWithItsPayload) {
    auto* payload = Node::create();
    center()->postNotification("noti_init_config_finish");
    center()->postNotification("slot_swallow_drop_ball", payload);
    center()->postNotification("noti_init_config_finish");
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"noti_init_config_finish", "slot_swallow_drop_ball",
                                                       "noti_init_config_finish"}));
    EXPECT_EQ(countOf("noti_init_config_finish"), 2);
    EXPECT_EQ(posts()[1].object, payload);
}

TEST_F(Notifications, TheCentreDestroyedInsideAPostCallsNoOneElse) {
    View* a = view("a");
    view("b");
    a->onPost = [](eng::Ref*) { NotificationCenter::destroyInstance(); };
    center()->postNotification("noti_view_remove_view");
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
    EXPECT_EQ(center()->observerCount(), 0u);
    center()->postNotification("noti_view_remove_view");
    EXPECT_EQ(log_.size(), 1u);
    view("c");  // the centre takes new observers after
    center()->postNotification("noti_view_remove_view");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "c"}));
}

// Observing a name again drops whatever the target held on that name (with or without an object
// filter, during a post or not) and puts one observer last in the name's order; the target's other
// names are left alone.
TEST_F(Notifications, ObservingAgainReplacesTheTargetsObserversOfThatNameOnly) {
    struct Case {
        const char* what;
        int earlier;     // 0 none, 1 one plain observer, 2 one filtered on the post's object, 3 both
        bool fromAPost;  // observed again by the other view's handler, inside a post
    };
    const Case cases[] = {
        {"a target observing nothing yet", 0, false},
        {"a target already observing the name", 1, false},
        {"a target observing the name for one object", 2, false},
        {"a target observing the name twice", 3, false},
        {"observed again inside a post", 1, true},
    };
    const char* kName = "noti_view_remove_view";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        auto* payload = Node::create();
        View* a = View::create(&log_, "a");
        View* b = View::create(&log_, "b");
        scene()->addChild(a);
        scene()->addChild(b);
        const auto sel = callfuncO_selector(View::onRemoveView);
        if (c.earlier & 1) center()->addObserver(a, sel, kName);
        if (c.earlier & 2) center()->addObserver(a, sel, kName, payload);
        center()->addObserver(b, sel, kName);
        center()->addObserver(a, sel, "noti_view_other");
        if (c.fromAPost) {
            b->onPost = [&, sel](eng::Ref*) { center()->observeAgain(a, sel, kName); };
            center()->postNotification(kName, payload);
            b->onPost = nullptr;  // outside the post: once is enough
            // a's earlier observer came first; the one added inside the post waits for the next.
            EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
            log_.clear();
        } else {
            center()->observeAgain(a, sel, kName);
        }
        EXPECT_EQ(center()->observerCount(), 3u);
        center()->postNotification(kName, payload);
        EXPECT_EQ(log_, (std::vector<std::string>{"b", "a"}));  // once, and after b
        EXPECT_TRUE(center()->hasObserver(a, "noti_view_other"));
        center()->observeAgain(a, nullptr, kName);  // no selector: the name is only let go
        EXPECT_FALSE(center()->hasObserver(a, kName));
        EXPECT_TRUE(center()->hasObserver(a, "noti_view_other"));
        a->removeFromParent();
        b->removeFromParent();
        center()->removeAllObservers(a);
        center()->removeAllObservers(b);
        EXPECT_EQ(center()->observerCount(), 0u);
    }
}

namespace {

// The rule the centre keeps, as a plain list in registration order: a post calls, in order, the
// observers of its name present when it began that are still present when their turn comes.
struct PlainObservers {
    struct Entry {
        int target, name;
        long id;
    };
    std::vector<Entry> live;
    long nextId = 0;

    long add(int target, int name) {
        if (has(target, name)) return -1;
        live.push_back({target, name, nextId});
        return nextId++;
    }
    void remove(int target, int name) {
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [&](const Entry& e) { return e.target == target && e.name == name; }),
                   live.end());
    }
    void removeAll(int target) {
        live.erase(
            std::remove_if(live.begin(), live.end(), [&](const Entry& e) { return e.target == target; }),
            live.end());
    }
    bool has(int target, int name) const {
        return std::any_of(live.begin(), live.end(),
                           [&](const Entry& e) { return e.target == target && e.name == name; });
    }
    bool alive(long id) const {
        return std::any_of(live.begin(), live.end(), [&](const Entry& e) { return e.id == id; });
    }
    std::vector<long> of(int name) const {
        std::vector<long> ids;
        for (const Entry& e : live)
            if (e.name == name) ids.push_back(e.id);
        return ids;
    }
};

}  // namespace

// Thousands of seeded adds, removals, destroyed targets and posts, with handlers that remove
// themselves and others, add observers and post again (three posts deep): every post calls exactly
// whom the plain list says, in its order, and the counts agree after every step.
TEST_F(Notifications, AgreesWithAPlainOrderedListThroughChurnAndRemovalsDuringPosts) {
    const std::vector<std::string> names = {"game_add_drop_ball", "game_sub_drop_ball",
                                            "map_parent_position_finish", "game_update_balls_life"};
    constexpr int kTargets = 24;
    std::mt19937 rng(20261228);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<Node*> targets;  // each held by this test alone, so a release destroys it
    for (int i = 0; i < kTargets; ++i) targets.push_back(new Node());
    PlainObservers plain;
    struct OpenPost {
        std::vector<long> expected;
        size_t next = 0;
    };
    std::vector<OpenPost> posts;  // in progress, innermost last
    std::vector<int> calling;     // targets whose handler is running (a post keeps them alive)
    int wrong = 0;
    long calls = 0;
    std::function<void()> randomStep;

    auto skipGone = [&plain](OpenPost& p) {
        while (p.next < p.expected.size() && !plain.alive(p.expected[p.next])) ++p.next;
    };
    auto post = [&](int name) {
        posts.push_back({plain.of(name)});
        center()->postNotification(names[static_cast<size_t>(name)]);
        skipGone(posts.back());
        if (posts.back().next != posts.back().expected.size()) ++wrong;  // someone was left out
        posts.pop_back();
    };
    auto add = [&](int target, int name) {
        const long id = plain.add(target, name);
        center()->addObserver(
            targets[static_cast<size_t>(target)],
            [&, id, target](eng::Ref*) {
                ++calls;
                OpenPost& p = posts.back();
                skipGone(p);
                if (p.next < p.expected.size() && p.expected[p.next] == id)
                    ++p.next;
                else
                    ++wrong;
                calling.push_back(target);
                if (pick(4) == 0) {
                    center()->removeAllObservers(targets[static_cast<size_t>(target)]);  // itself
                    plain.removeAll(target);
                }
                if (pick(2) == 0) randomStep();
                calling.pop_back();
            },
            names[static_cast<size_t>(name)]);
    };
    randomStep = [&]() {
        const int op = pick(12);
        const int t = pick(kTargets), n = pick(static_cast<int>(names.size()));
        if (op < 5) {
            add(t, n);
        } else if (op < 7) {
            center()->removeObserver(targets[static_cast<size_t>(t)], names[static_cast<size_t>(n)]);
            plain.remove(t, n);
        } else if (op < 8) {
            center()->removeAllObservers(targets[static_cast<size_t>(t)]);
            plain.removeAll(t);
        } else if (op < 9) {
            if (std::find(calling.begin(), calling.end(), t) != calling.end()) return;
            targets[static_cast<size_t>(t)]->release();  // destroyed: its observers go with it
            plain.removeAll(t);
            targets[static_cast<size_t>(t)] = new Node();
        } else if (posts.size() < 3) {
            post(n);
        }
    };
    for (int i = 0; i < 4000; ++i) {
        randomStep();
        ASSERT_EQ(center()->observerCount(), plain.live.size()) << "step " << i;
        const int t = pick(kTargets), n = pick(static_cast<int>(names.size()));
        ASSERT_EQ(center()->hasObserver(targets[static_cast<size_t>(t)], names[static_cast<size_t>(n)]),
                  plain.has(t, n))
            << "step " << i;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(calls, 1000);  // the handlers did run, and often
    for (Node* t : targets) t->release();
}
