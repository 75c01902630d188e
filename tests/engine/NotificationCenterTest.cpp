// Notifications as the game relies on them: observers that remove or destroy themselves or others
// during a post are skipped, object filters, duplicates, and the test recorder.
#include <gtest/gtest.h>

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
