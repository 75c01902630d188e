// The terms dialog: accept runs its callback once, every way of refusing ends the application,
// and the document buttons open their addresses.
#include <string>

#include "HostFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "host/services/DesktopServices.h"
#include "host/services/DeviceService.h"
#include "sdk/ConsentGate.h"
#include "sdk/yinsiDialog.h"

namespace {

class TermsDialog : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        dialog = yinsiDialog::create();
        ASSERT_NE(dialog, nullptr);
        // The callback counts its calls instead of setting a flag, so a second run would show up
        // as 2.
        dialog->acceptCallback = [this] { ++accepted; };
        scene()->addChild(dialog);
    }
    // Hands the dialog a fresh widget with the given tag and name, so its click handler is tested
    // without touches or the real layout.
    void click(int tag, const std::string& name = "") {
        eng::ui::Widget* button = eng::ui::Widget::create();
        button->setTag(tag);
        button->setName(name);
        dialog->onBtnClicked(button);
    }
    // Compares the whole recorded action, so the address must match exactly, not just in part.
    bool opened(const std::string& address) {
        for (const std::string& a : services().device().actions())
            if (a == "openWebUrl " + address) return true;
        return false;
    }

    yinsiDialog* dialog = nullptr;
    int accepted = 0;
};

TEST_F(TermsDialog, AcceptRunsTheCallbackOnce) {
    click(yinsiDialog::kAcceptTag);
    // The second click stands for a double tap on the button and must not run the callback again.
    click(yinsiDialog::kAcceptTag);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(services().quitRequested());
    // Accepting leaves no refusal event in the analytics log.
    EXPECT_TRUE(eventsNamed("not_accept").empty());
}

// The name labels the case in the test output; the tag and button name are what the dialog sees.
struct RefuseCase {
    const char* name;
    int tag;
    const char* buttonName;
};
class TermsRefusal : public TermsDialog, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(TermsRefusal, EndsTheApplicationAfterNotAccept) {
    click(GetParam().tag, GetParam().buttonName);
    // A refusal must do three things together: leave the accept callback alone, request the end of
    // the application and log exactly one event.
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(services().quitRequested());
    EXPECT_EQ(eventsNamed("not_accept").size(), 1u);
}

// The close button is tried by name with tag 0 and by tag with an empty name, so either mark has
// to be enough on its own.
INSTANTIATE_TEST_SUITE_P(Buttons, TermsRefusal,
                         ::testing::Values(RefuseCase{"RefuseButton", yinsiDialog::kRefuseTag, ""},
                                           RefuseCase{"CloseButtonByName", 0, "btn_close"},
                                           RefuseCase{"CloseButtonByTag", 10001, ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(TermsDialog, TheDocumentButtonsOpenTheTermsAndThePrivacyPolicy) {
    click(yinsiDialog::kTermsTag);
    EXPECT_TRUE(opened(ConsentGate::kTermsOfServiceUrl));
    click(yinsiDialog::kPrivacyTag);
    EXPECT_TRUE(opened(ConsentGate::kPrivacyPolicyUrl));
    // Reading a document decides nothing: the dialog has neither accepted nor refused.
    EXPECT_EQ(accepted, 0);
    EXPECT_FALSE(services().quitRequested());
}

}  // namespace
