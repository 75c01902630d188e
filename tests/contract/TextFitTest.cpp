// Every dialog laid out in every shipped language: a text the player reads in their language is
// drawn within its box. A text with a text area must fit it (the layout says whether it shrinks or
// wraps); a text without one must stay within the dialog's panel, never run past its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "data/GameData.h"
#include "data/LocalDay.h"
#include "data/QZUserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/app/AppFixture.h"
#include "tests/contract/EveryDialog.h"
#include "ui/base/BaseDialog.h"
#include "utils/MultiLanguageManager.h"

namespace {

// One text of one dialog in one language, in screen space.
struct Sample {
    std::string text;
    float drawnW = 0.f, drawnH = 0.f;  // the text as drawn
    float areaW = 0.f, areaH = 0.f;    // its text area, 0 for none
    float left = 0.f, right = 0.f;     // its drawn span
    float panelLeft = 0.f, panelRight = 0.f;
};

// The dialog's panel: the widest picture of its layout that is shown, within the screen.
void panelSpan(eng::Node* dialog, float screenW, float& left, float& right) {
    left = 0.f;
    right = screenW;
    float widest = 0.f;
    std::vector<eng::Node*> todo{dialog};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;
        for (eng::Node* c : n->getChildren()) todo.push_back(c);
        const bool picture = dynamic_cast<eng::Sprite*>(n) || dynamic_cast<eng::Scale9Sprite*>(n) ||
                             dynamic_cast<eng::ui::ImageView*>(n);
        if (!picture || dynamic_cast<eng::Label*>(n)) continue;
        const eng::Size s = n->getContentSize();
        const eng::Vec2 a = n->convertToWorldSpace(eng::Vec2(0.f, 0.f));
        const eng::Vec2 b = n->convertToWorldSpace(eng::Vec2(s.width, 0.f));
        const float l = std::max(0.f, std::min(a.x, b.x)), r = std::min(screenW, std::max(a.x, b.x));
        if (r - l > widest && r - l < screenW * 1.01f) {
            widest = r - l;
            left = l;
            right = r;
        }
    }
}

void collectTexts(eng::Node* node, const std::string& path, float panelLeft, float panelRight,
                  std::map<std::string, Sample>& out) {
    int i = 0;
    for (eng::Node* child : node->getChildren()) {
        const std::string at =
            path + "/" + (child->getName().empty() ? "#" : child->getName()) + "." + std::to_string(i++);
        if (auto* text = dynamic_cast<eng::ui::Text*>(child); text && !text->getString().empty()) {
            eng::Label* label = text->getLabelRenderer();
            Sample s;
            s.text = text->getString();
            const eng::Size drawn = label->getTextSize();
            const eng::Size area = text->getTextAreaSize();
            s.drawnW = drawn.width;
            s.drawnH = drawn.height;
            s.areaW = area.width;
            s.areaH = area.height;
            // The drawn text sits centred in the label when the label is wider than it.
            const float inset = (label->getContentSize().width - drawn.width) * 0.5f;
            const float y = label->getContentSize().height * 0.5f;
            const eng::Vec2 a = label->convertToWorldSpace(eng::Vec2(std::max(0.f, inset), y));
            const eng::Vec2 b = label->convertToWorldSpace(eng::Vec2(std::max(0.f, inset) + drawn.width, y));
            s.left = std::min(a.x, b.x);
            s.right = std::max(a.x, b.x);
            s.panelLeft = panelLeft;
            s.panelRight = panelRight;
            out[at] = s;
        }
        collectTexts(child, at, panelLeft, panelRight, out);
    }
}

class TextFit : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // As in the headless host: pictures loaded in the background decode at the next frame.
        eng::TextureCache::getInstance()->setSteppedDecode(true);
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        app_.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(TextFit, EveryDialogsTextsStayInTheirBoxesInEveryLanguage) {
    // Far enough into the game for the shop's free coins; today's daily bonus claimed, so its
    // dialog shows the come-back text.
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", "333333333333");
    GameData::getInstance(true);
    app_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    for (int frames = 0; frames < 300 && mgr()->getHomeRootNode()->getChildren().empty(); ++frames) step();
    ASSERT_FALSE(mgr()->getHomeRootNode()->getChildren().empty()) << "no home screen";
    stepFrames(180);  // the map's entry and its offer
    mgr()->closeAllDialogs();
    stepFrames(30);
    GameData* data = GameData::getInstance(false);
    data->setLastDailyBonusYDay(localDayNumber());
    data->setDailyBonus(2);
    const float screenW = eng::Director::getInstance()->getWinSize().width;

    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    const auto offered = languages->getDisplayNameList();
    ASSERT_GE(offered.size(), 4u);
    // dialog name and text path -> language -> what was drawn
    std::map<std::string, std::map<std::string, Sample>> seen;
    const auto dialogs = contract::everyDialog();
    for (const auto& language : offered) {
        languages->loadLanguage(language.type, false);
        const std::string lang = MultiLanguageManager::toString(language.type);
        for (size_t k = 0; k < dialogs.size(); ++k) {
            BaseDialog* dialog = dialogs[k].make();
            ASSERT_NE(dialog, nullptr) << dialogs[k].name;
            mgr()->showDialog(dialog);
            stepFrames(40);  // the pop-in, the items sliding in
            float panelLeft = 0.f, panelRight = screenW;
            panelSpan(dialog, screenW, panelLeft, panelRight);
            std::map<std::string, Sample> texts;
            collectTexts(dialog, "", panelLeft, panelRight, texts);
            for (auto& [path, sample] : texts)
                seen[std::to_string(k) + " " + dialogs[k].name + path][lang] = sample;
            mgr()->closeDialog(dialog, nullptr);
            stepFrames(30);
        }
    }
    languages->loadLanguage(LANGUAGE_ENGLISH, false);

    std::string problems;
    int checked = 0;
    for (const auto& [where, byLanguage] : seen) {
        // The player's own language shows in texts that differ from one language to another;
        // numbers and names read the same in all and are not checked.
        bool localised = false;
        for (const auto& [lang, s] : byLanguage) localised |= s.text != byLanguage.begin()->second.text;
        if (!localised) continue;
        for (const auto& [lang, s] : byLanguage) {
            ++checked;
            const std::string head = "\n  " + where + " (" + lang + ") \"" + s.text + "\": ";
            if (s.areaW > 0.f) {
                if (s.drawnW > s.areaW + 0.5f)
                    problems += head + "drawn " + std::to_string(int(s.drawnW)) + " wide in a box of " +
                                std::to_string(int(s.areaW));
                else if (s.areaH > 0.f && s.drawnH > s.areaH + 0.5f)
                    problems += head + "drawn " + std::to_string(int(s.drawnH)) + " high in a box of " +
                                std::to_string(int(s.areaH));
            } else if (s.left < s.panelLeft - 0.5f || s.right > s.panelRight + 0.5f) {
                problems += head + "runs from " + std::to_string(int(s.left)) + " to " +
                            std::to_string(int(s.right)) + ", past the dialog's " +
                            std::to_string(int(s.panelLeft)) + " to " + std::to_string(int(s.panelRight));
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(problems.empty()) << "texts that leave their box:" << problems;
}

}  // namespace
