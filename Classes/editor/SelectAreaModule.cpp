/*
 * Fills three list views with sample balls and turns a press on one into the editor's current
 * selection. The constructor prepares the tool functions, so initView can run each one on a blank
 * ball to show its effect. A press goes through one of the choose methods, which store the
 * selection and, except for the nyan toggle, pass the current tool to the listener and move the
 * yellow highlight. Picking a colour or a special ball clears the tool, while picking a tool keeps
 * the ball chosen before. initView has to run first, since the choose methods look their items up
 * in the lists it finds.
 */
#include "editor/SelectAreaModule.h"

#include "data/GameData.h"
#include "editor/EditView.h"
#include "editor/EditorUtils.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/balls/BallFactory.h"
#include "ui/base/BaseView.h"
#include "utils/Global_Func.h"

namespace {

constexpr const char* kHighlightFrame = "res/edit/img/white.jpg";
constexpr const char* kFrameFrame = "res/edit/img/area.png";
const eng::Rect kHighlightInsets(16, 16, 16, 16);
// Same order as the cases of makeTool, because initView uses one index for both: entry 6, "2nd
// red", belongs to setColorState(1).
const char* const kToolNames[] = {"dragon",  "shield",   "open",     "random",  "ice",
                                  "cloud",   "2nd red",  "2nd blue", "2nd yel", "2nd grn",
                                  "2nd pur", "2nd cyan", "2nd ora",  "knot"};

// The type sits in the low six bits and the value above them, so word(4, 2) is 4 | 128 = 132.
// chooseSpecial gets the type back with & 0x3f, which holds as long as types stay below 64.
int word(int type, int value) {
    return type | (value << 6);
}

// The scale is used for the palette picture alone; specialKinds leaves it out.
struct Special {
    int kind;
    float scale;
};

// The position in this list is the index that chooseSpecial receives, and its length has to match
// kSpecialCount, because initView reads that many entries without checking the size.
const std::vector<Special>& specials() {
    static const std::vector<Special> list = {
        {word(2, 1), 1.f},    {word(3, 1), 1.f},    {word(4, 2), 1.f},    {word(4, 1), 1.f},
        {word(5, 1), 1.f},    {word(6, 1), 1.f},    {word(7, 1), 1.f},    {word(8, 1), 1.f},
        {word(9, 1), 1.f},    {word(11, 1), 1.f},   {word(12, 1), 1.f},   {word(14, 1), 1.f},
        {word(15, 0), 1.f},   {word(15, 1), 1.f},   {word(15, 2), 1.f},   {word(15, 3), 1.f},
        {word(16, 0), 0.33f}, {word(16, 1), 0.33f}, {word(16, 2), 0.33f}, {word(18, 2), 0.5f},
        {word(18, 1), 0.5f},  {word(19, 1), 1.f},   {word(20, 1), 0.5f},
    };
    return list;
}

}  // namespace

const std::vector<int>& SelectAreaModule::specialKinds() {
    // Built on the first call and then shared, so the returned reference stays valid for the rest
    // of the run.
    static const std::vector<int> kinds = [] {
        std::vector<int> k;
        for (const Special& s : specials()) k.push_back(s.kind);
        return k;
    }();
    return kinds;
}

// Returns an empty function for an index outside 0 to 13. The tools take the ball pointer by
// reference, so a caller must go on with the pointer as it stands after the call.
SelectAreaModule::StateTool SelectAreaModule::makeTool(int index) {
    switch (index) {
        case 0:
            return [](BaseBall*& b) { b->setLoongState(1); };
        case 1:
            return [](BaseBall*& b) { b->setDefState(1); };
        case 2:
            return [](BaseBall*& b) { b->setDefState(2); };
        case 3:
            return [](BaseBall*& b) { b->setRandState(1); };
        case 4:
            return [](BaseBall*& b) { b->setIceState(1); };
        case 5:
            return [](BaseBall*& b) { b->setCloudState(1); };
        case 13:
            return [](BaseBall*& b) { b->setKnotState(1); };
        default:
            // The seven second-colour tools share one lambda: index 6 gives colour 1 and index 12
            // gives colour 7.
            if (index >= 6 && index <= 12) return [c = index - 5](BaseBall*& b) { b->setColorState(c); };
            return nullptr;
    }
}

SelectAreaModule::SelectAreaModule() {
    for (int i = 0; i < kToolCount; ++i) tools.push_back(makeTool(i));
}

SelectAreaModule::~SelectAreaModule() = default;

// The number is padded to two digits, so "color" and 3 ask for color03.png. initView also uses the
// result as a test of whether a picture exists.
eng::SpriteFrame* SelectAreaModule::getBallSpriteFrame(const std::string& name, int n) const {
    return get_sprite_frame("res/game/img/bubbles/%s%02d.png", name.c_str(), n);
}

eng::ui::Widget* SelectAreaModule::makeItem(int kindWord, float scale, const StateTool& tool) {
    auto* item = eng::ui::Button::create();
    if (!item) return nullptr;
    // Keeps the button at the size set on the next line instead of following its content;
    // updateSelItem later sizes the highlight from it.
    item->ignoreContentAdaptWithSize(false);
    item->setContentSize(eng::Size(kItemSize, kItemSize));
    BaseBall* ball = BallFactory::createBall(kindWord);
    if (ball) {
        // chooseColor and chooseSpecial find the ball again by this name.
        ball->setName("ball");
        ball->setPosition(kItemSize / 2.f, kItemSize / 2.f);
        ball->setScale(scale);
        // Runs before addChild, so whatever pointer the tool leaves in ball is the one that joins
        // the item.
        if (tool) tool(ball);
        item->addChild(ball);
        editor::showBlankColour(ball);
    }
    return item;
}

void SelectAreaModule::initView(eng::Node* area) {
    colorListView = dynamic_cast<eng::ui::ListView*>(editor::findNode(area, "list_c"));
    stateListView = dynamic_cast<eng::ui::ListView*>(editor::findNode(area, "list_t"));
    powerListView = dynamic_cast<eng::ui::ListView*>(editor::findNode(area, "list_p"));
    nyanButton = dynamic_cast<eng::ui::Button*>(editor::findNode(area, "nyan"));
    // The old items are about to be removed from their lists, so pointers to one of them or to its
    // ball must not outlive this point.
    selectItem = nullptr;
    selBall = nullptr;

    if (colorListView) {
        colorListView->removeAllItems();
        // One item per colour picture, from the blank ball on; colour-blind pictures when that mode
        // is on and the sheet has them.
        const bool blind =
            GameData::getInstance()->getColorBlindState() && getBallSpriteFrame("colorblind", 1) != nullptr;
        for (int v = 0;; ++v) {
            // The first missing picture ends the loop, so a gap in the numbering hides the colours
            // after it. The loop has no other upper limit.
            if (!getBallSpriteFrame(blind ? "colorblind" : "color", v)) break;
            eng::ui::Widget* item = makeItem(kindword::colorBall(v), 1.f, nullptr);
            if (!item) break;
            item->addClickEventListener([this, v](eng::Ref*) { chooseColor(v); });
            colorListView->pushBackCustomItem(item);
        }
    }
    if (stateListView) {
        stateListView->removeAllItems();
        for (int i = 0; i < kToolCount; ++i) {
            // Each tool acts on its own blank ball, colour 0, so the item shows what the tool does
            // to a ball.
            eng::ui::Widget* item = makeItem(kindword::colorBall(0), 1.f, tools[static_cast<size_t>(i)]);
            if (!item) continue;
            // The tool's name under its ball: several states look alike on a blank ball.
            if (auto* name = eng::ui::Text::create(kToolNames[i], "fonts/arialbd.ttf", 13.f)) {
                name->setTextColor(eng::Color4B(255, 255, 255, 255));
                name->enableOutline(eng::Color4B(20, 30, 60, 255), 2);
                name->setPosition(eng::Vec2(kItemSize / 2.f, 10.f));
                item->addChild(name, 5);
            }
            item->addClickEventListener([this, i](eng::Ref*) { chooseTool(i); });
            stateListView->pushBackCustomItem(item);
        }
    }
    if (powerListView) {
        powerListView->removeAllItems();
        for (int i = 0; i < kSpecialCount; ++i) {
            const Special& s = specials()[static_cast<size_t>(i)];
            eng::ui::Widget* item = makeItem(s.kind, s.scale, nullptr);
            if (!item) continue;
            item->addClickEventListener([this, i](eng::Ref*) { chooseSpecial(i); });
            powerListView->pushBackCustomItem(item);
        }
    }
    if (nyanButton) nyanButton->addClickEventListener([this](eng::Ref*) { chooseNyan(); });
}

// An empty function is passed on too; that is how the listener learns that no tool is active.
void SelectAreaModule::report() {
    if (stateChangedCallback) stateChangedCallback(curStateCallback);
}

// An index with no item leaves the selection untouched. The index is also the ball's colour value,
// since initView adds the colours from 0 upwards, and it is stored in GameData as the current
// colour.
void SelectAreaModule::chooseColor(int index) {
    eng::ui::Widget* item = colorListView ? colorListView->getItem(index) : nullptr;
    if (!item) return;
    selectType = 0;
    selectId = index;
    selBall = dynamic_cast<BaseBall*>(item->getChildByName("ball"));
    curStateCallback = nullptr;
    report();
    updateSelItem(item);
    GameData::getInstance()->setCurSelColor(index);
}

// Leaves selBall, selectType and selectId alone, so a tool can be combined with the ball picked
// earlier.
void SelectAreaModule::chooseTool(int index) {
    eng::ui::Widget* item = stateListView ? stateListView->getItem(index) : nullptr;
    if (!item || index < 0 || index >= kToolCount) return;
    curStateCallback = tools[static_cast<size_t>(index)];
    report();
    updateSelItem(item);
}

void SelectAreaModule::chooseSpecial(int index) {
    eng::ui::Widget* item = powerListView ? powerListView->getItem(index) : nullptr;
    if (!item || index < 0 || index >= kSpecialCount) return;
    const int type = specials()[static_cast<size_t>(index)].kind & 0x3f;
    const bool shaped = type == BaseBall::KIND_WOOD || type == BaseBall::KIND_HELM ||
                        type == BaseBall::KIND_ARROW || type == BaseBall::KIND_SLABSTONE;
    // The gold balls are refused outside challenge mode, and also when no edit view is set. The
    // test comes before any field is written, so a refused press keeps the previous selection and
    // highlight.
    if ((type == BaseBall::KIND_GOLD_SMALL || type == BaseBall::KIND_GOLD_BIG) &&
        !(editView && editView->getChallengeMode())) {
        showToast("Error: Only used ChallengeMode!!");
        return;
    }
    if (shaped) selectType = 2;
    // Counted from one here, unlike in chooseColor: the first special ball has selectId 1.
    selectId = index + 1;
    selBall = dynamic_cast<BaseBall*>(item->getChildByName("ball"));
    curStateCallback = nullptr;
    report();
    updateSelItem(item);
}

void SelectAreaModule::clearHighlight() {
    if (!selectItem) return;
    if (eng::Node* bg = selectItem->getChildByName("bg")) bg->removeFromParent();
    if (eng::Node* frame = selectItem->getChildByName("frame")) frame->removeFromParent();
}

void SelectAreaModule::chooseNyan() {
    nyanState = true;
    if (nyanButton) nyanButton->setColor(eng::Color3B(255, 255, 0));
    // Must come before selectItem is reset, because clearHighlight works on that pointer.
    clearHighlight();
    selectItem = nullptr;
    selBall = nullptr;
}

// Any call ends the nyan state, even one with null, which just removes the highlight.
void SelectAreaModule::updateSelItem(eng::ui::Widget* item) {
    if (nyanButton) nyanButton->setColor(eng::Color3B(255, 255, 255));
    nyanState = false;
    // The old pair goes first, so pressing the same item twice does not stack a second ground and
    // frame on it.
    clearHighlight();
    if (!item) {
        selectItem = nullptr;
        return;
    }
    const eng::Size size = item->getContentSize();
    const eng::Vec2 centre(size.width / 2.f, size.height / 2.f);
    if (auto* bg = eng::Scale9Sprite::createWithSpriteFrameName(kHighlightFrame, kHighlightInsets)) {
        bg->setPreferredSize(size);
        bg->setPosition(centre);
        bg->setColor(eng::Color3B(255, 255, 0));
        bg->setName("bg");
        // Negative orders put the ground behind the frame and both behind the ball.
        item->addChild(bg, -2);
    }
    if (auto* frame = eng::Scale9Sprite::createWithSpriteFrameName(kFrameFrame, kHighlightInsets)) {
        frame->setPreferredSize(size);
        frame->setPosition(centre);
        frame->setName("frame");
        item->addChild(frame, -1);
    }
    selectItem = item;
}
