// Logins with the desktop identities: the newest caller gets the answer, and a login the host never
// answers ends with an error instead of waiting for good.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "sdk/LoginSdk.h"

namespace {

struct Answer {
    std::string uid;
    LoginType type;
    ErrorType error;
};

class Login : public HostFixture {
protected:
    // The callback holds a reference to the vector, so the vector must outlive any login that can
    // still answer.
    LoginSdk::LoginCallback recorder(std::vector<Answer>& into) {
        return [&into](const std::string& uid, LoginType type, ErrorType error) {
            into.push_back({uid, type, error});
        };
    }
    // Being a member, this lives through TearDown, where the pending login is cancelled.
    std::vector<Answer> answers;
};

struct IdentityCase {
    LoginType type;
    const char* uid;
};
class LoginIdentity : public Login, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(LoginIdentity, SucceedsWithThePlatformsUserId) {
    LoginSdk::getInstance()->login(recorder(answers), GetParam().type);
    EXPECT_TRUE(answers.empty()) << "the answer comes later, never inside the call";
    // The fixture's answer delay is 0.1 s, so 0.2 s covers it with room for the frames.
    advance(0.2f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].uid, GetParam().uid);
    EXPECT_EQ(answers[0].type, GetParam().type);
    EXPECT_EQ(answers[0].error, 0);
    EXPECT_TRUE(LoginSdk::getInstance()->checkLogined(GetParam().type));
    EXPECT_EQ(LoginSdk::getInstance()->getUid(GetParam().type), GetParam().uid);
    LoginSdk::getInstance()->logout(GetParam().type);
    // Logging out matters for the later tests too, since the fixture keeps the LoginSdk instance
    // and cancels just its pending login.
    EXPECT_FALSE(LoginSdk::getInstance()->checkLogined(GetParam().type));
}

INSTANTIATE_TEST_SUITE_P(Platforms, LoginIdentity,
                         ::testing::Values(IdentityCase{FB, "fb-desktop-player"},
                                           IdentityCase{GP, "gp-desktop-player"}));

TEST_F(Login, AFailedLoginPassesTheFacadesCodeThrough) {
    // The configuration is read through a reference to the live host, so changing it here affects
    // the next login without installing the host again.
    config().loginResult = host::HostConfig::Answer::No;
    config().loginError = 7;
    LoginSdk::getInstance()->login(recorder(answers), FB);
    advance(0.2f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].error, 7);
    EXPECT_EQ(answers[0].uid, "");
}

TEST_F(Login, ASecondLoginTakesOverTheAnswer) {
    // The first login has to stay open when the second starts, so the host is told not to answer
    // it. Switching to Yes afterwards lets the GP login alone succeed.
    config().loginResult = host::HostConfig::Answer::Never;
    std::vector<Answer> first;
    LoginSdk::getInstance()->login(recorder(first), FB);
    advance(1.f);
    config().loginResult = host::HostConfig::Answer::Yes;
    LoginSdk::getInstance()->login(recorder(answers), GP);
    advance(0.2f);
    // The replaced caller hears nothing at all, not even an error.
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].uid, "gp-desktop-player");
}

TEST_F(Login, ALoginTheHostNeverAnswersEndsWithAnError) {
    config().loginResult = host::HostConfig::Answer::Never;
    LoginSdk::getInstance()->login(recorder(answers), GP);
    // Checks both sides of the limit: one second before the timeout nothing has arrived, and two
    // seconds later, one second past it, the error has.
    advance(LoginSdk::kAnswerTimeout - 1.f);
    EXPECT_TRUE(answers.empty());
    advance(2.f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].error, LoginSdk::kNoAnswerError);
    // The error still names the platform that was asked, so a caller can tell which login failed.
    EXPECT_EQ(answers[0].type, GP);
}

TEST_F(Login, ACancelledLoginGetsNothing) {
    LoginSdk::getInstance()->login(recorder(answers), FB);
    LoginSdk::getInstance()->cancelPendingLogin();
    // Waiting beyond the timeout would reveal a late answer from the host as well as the error for
    // an unanswered login.
    advance(LoginSdk::kAnswerTimeout + 1.f);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
