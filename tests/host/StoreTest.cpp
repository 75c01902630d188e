// The desktop store answers purchases and consumes through the store's native callbacks.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/platform/HostBridge.h"
#include "host/services/DesktopServices.h"
#include "host/services/StoreService.h"
#include "sdk/HostClasses.h"
#include "sdk/HostNatives.h"

namespace {

struct Answer {
    int code;
    std::string text;
};

class Store : public HostFixture {
protected:
    // The receivers capture this fixture and append to its two vectors, so the answers can be
    // checked after the frames are stepped.
    void SetUp() override {
        HostFixture::SetUp();
        host_native::setStoreReceivers(
            [this](int code, const std::string& text) {
                purchases.push_back({code, text});
            },
            [this](int code, const std::string& token) {
                consumes.push_back({code, token});
            });
    }
    // The receivers go first, so nothing reported during the base TearDown can reach this fixture.
    void TearDown() override {
        host_native::setStoreReceivers(nullptr, nullptr);
        HostFixture::TearDown();
    }
    // The signature is in JNI form and has to match the method: "()V" takes nothing, and
    // "(Ljava/lang/String;)V" takes one string.
    void call(const char* method, const char* signature, const eng::ValueVector& args = {}) {
        eng::HostBridge::instance().call(host_class::kPaySdk, method, signature, args);
    }
    void buy(const std::string& sku) { call("purchase", "(Ljava/lang/String;)V", {eng::Value(sku)}); }

    std::vector<Answer> purchases, consumes;
};

TEST_F(Store, APurchaseBeforeInitialisationAnswersTen) {
    // There is deliberately no init call here, and the purchase is still answered, with code 10,
    // instead of being dropped.
    buy("gold_1");
    advance(0.2f);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].code, 10);
}

TEST_F(Store, APurchaseAnswersItsTokenWhichCanBeConsumedOnce) {
    call("init", "()V");
    buy("gold_1");
    EXPECT_TRUE(purchases.empty()) << "the answer comes later";
    advance(0.2f);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].code, 0);
    std::string text = purchases[0].text;
    ASSERT_EQ(text.rfind("gold_1|", 0), 0u) << text;
    // The text starts with "gold_1|", which is 7 characters, so the token begins at index 7 and
    // runs to the next bar. In "gold_1|T|x" that bar is at 8, giving a length of 8 - 7 = 1 and the
    // token "T".
    std::string token = text.substr(7, text.find('|', 7) - 7);

    call("consume", "(Ljava/lang/String;)V", {eng::Value(token)});
    // Both requests go out before any frame is stepped, so the second must be refused even though
    // the first has not been answered yet. The checks below rely on the answers arriving in the
    // order of the calls.
    call("consume", "(Ljava/lang/String;)V", {eng::Value(token)});
    advance(0.2f);
    ASSERT_EQ(consumes.size(), 2u);
    EXPECT_EQ(consumes[0].code, 0);
    EXPECT_NE(consumes[1].code, 0) << "a token is consumed once";
}

TEST_F(Store, AFailedPurchaseCarriesTheConfiguredCode) {
    config().purchaseResult = host::HostConfig::Answer::No;
    config().purchaseFailCode = 7;
    call("init", "()V");
    buy("gold_2");
    advance(0.2f);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].code, 7);
}

TEST_F(Store, TheProductListHasSixFieldsPerProduct) {
    call("setProductIds", "(Ljava/lang/String;)V", {eng::Value("a,b")});
    std::string list = eng::HostBridge::instance().callStaticStringMethod(
        host_class::kPaySdk, "getProductList", "()Ljava/lang/String;");
    // The two separators differ in their last byte alone, so a search for one does not match the
    // other.
    const std::string record = "\xE2\x94\x83", field = "\xE2\x94\x82";
    size_t split = list.find(record);
    ASSERT_NE(split, std::string::npos);
    // Two products make one record separator and so two pieces. With a third product, the second
    // piece would hold two records and the field count would be wrong.
    for (const std::string& r : {list.substr(0, split), list.substr(split + record.size())}) {
        // Counting starts at one because fields outnumber separators by one: five separators make
        // six fields.
        int fields = 1;
        for (size_t at = r.find(field); at != std::string::npos; at = r.find(field, at + 1)) ++fields;
        EXPECT_EQ(fields, 6) << r;
    }
    EXPECT_EQ(list.rfind("a" + field, 0), 0u);
}

}  // namespace
