/*
 * Drives a texture cache through its loads, its answers to asynchronous requests and its release
 * of textures. SetUp writes one valid 12x8 PNG and one text file with a picture's name, and the
 * tests then step frames by hand, because an asynchronous answer sits in the main-thread queue
 * until a frame runs it. With the worker thread decoding, a test must wait until the queue holds
 * something before one step is sure to answer; with stepped decoding, the frame does the work
 * itself. Reference counts show who still holds a texture: the cache, a queued answer or a sprite.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

using render_test::RenderFixture;

class TextureCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Every pixel has the same colour, so a test can check decoded bytes at a fixed index: red
        // 10 at byte 0, alpha 255 at byte 3.
        writePng("ball.png", 12, 8, [](int, int) { return eng::Color4B(10, 20, 30, 255); });
        // This file exists and can be read but fails to decode, which is a different failure from
        // a path with no file behind it.
        writeText("broken.png", "not a picture");
    }
    // The background decode is a real thread: wait (bounded) until it has handed its result over.
    static bool waitForPosted() {
        // Up to 5000 polls with a 1 ms sleep give a decode at least five seconds, and a lost
        // answer then fails the test instead of hanging it. Only the queue's length is looked at,
        // so the queue must be empty before the load under test begins.
        for (int i = 0; i < 5000; ++i) {
            if (eng::MainThreadQueue::instance().pending() > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// Two of the cases expect null, one for a path that does not exist and one for a file that does
// not decode; both must still call back.
struct AsyncCase {
    const char* file;
    bool expectTexture;
};
class AsyncLoad : public TextureCacheTest, public ::testing::WithParamInterface<AsyncCase> {};

TEST_P(AsyncLoad, AnswersOnALaterFrameOnTheMainThread) {
    const AsyncCase c = GetParam();
    int calls = 0;
    eng::Texture2D* got = nullptr;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    eng::TextureCache::getInstance()->addImageAsync(c.file, [&](eng::Texture2D* tex) {
        ++calls;
        got = tex;
        calledOn = std::this_thread::get_id();
    });
    // The worker may already be done here, yet the count must be 0, since only step() runs the
    // queued callback.
    EXPECT_EQ(calls, 0) << "the callback must not run inside addImageAsync";
    ASSERT_TRUE(waitForPosted());
    EXPECT_EQ(calls, 0) << "the callback must wait for the main thread's next frame";
    step();
    // Fatal, because the checks on the thread and the texture below mean nothing if the callback
    // has not run.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(calledOn, mainThread);
    if (c.expectTexture) {
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->getPixelsWide(), 12);
        EXPECT_EQ(got->getPixelsHigh(), 8);
        EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey(c.file), got);
    } else {
        EXPECT_EQ(got, nullptr);
    }
    // Three more frames give a duplicate answer the chance to show up.
    stepFrames(3);
    EXPECT_EQ(calls, 1) << "answered once";
}

INSTANTIATE_TEST_SUITE_P(Files, AsyncLoad,
                         ::testing::Values(AsyncCase{"ball.png", true},
                                           AsyncCase{"no/such/picture.png", false},
                                           AsyncCase{"broken.png", false}));

// Headless runs decode background loads at the next frame, so every load answers after exactly
// one frame whatever the machine's speed, and a load started by that answer waits for the frame after.
TEST_F(TextureCacheTest, SteppedDecodeAnswersEachLoadExactlyOneFrameLater) {
    auto* cache = eng::TextureCache::getInstance();
    cache->setSteppedDecode(true);
    std::vector<std::string> answered;
    cache->addImageAsync("ball.png", [&](eng::Texture2D* tex) {
        // The second load starts inside the first one's answer, so it must not be served in the
        // same frame. Its file does not decode, which is why the list ends as "ball", "null" and
        // not "ball", "broken".
        answered.push_back(tex ? "ball" : "null");
        cache->addImageAsync("broken.png",
                             [&](eng::Texture2D* t) { answered.push_back(t ? "broken" : "null"); });
    });
    EXPECT_TRUE(answered.empty());
    step();
    ASSERT_EQ(answered, std::vector<std::string>{"ball"});
    ASSERT_NE(cache->getTextureForKey("ball.png"), nullptr);
    step();
    EXPECT_EQ(answered, (std::vector<std::string>{"ball", "null"}));
    // The mode was set on the shared instance, so it is switched back before the test ends.
    cache->setSteppedDecode(false);
}

TEST_F(TextureCacheTest, AsyncLoadOfACachedPictureStillAnswersOnALaterFrame) {
    // Loading synchronously first puts the picture in the cache, so the request below needs no
    // decode and a single step is enough, without waiting for the worker.
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage("ball.png");
    ASSERT_NE(tex, nullptr);
    eng::Texture2D* got = nullptr;
    int calls = 0;
    eng::TextureCache::getInstance()->addImageAsync("ball.png", [&](eng::Texture2D* t) {
        ++calls;
        got = t;
    });
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    // The same pointer comes back: the request found the cached texture and did not decode a
    // second one.
    EXPECT_EQ(got, tex);
}

// A queue dropped with the answer still in it (a test's end, a restart) lets go of the texture.
TEST_F(TextureCacheTest, AnAnswerDroppedUnrunLetsGoOfItsTexture) {
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage("ball.png");
    ASSERT_NE(tex, nullptr);
    eng::TextureCache::getInstance()->addImageAsync("ball.png", [](eng::Texture2D*) {});
    // One reference belongs to the cache and one to the answer waiting in the queue. Clearing the
    // queue destroys that answer without running it, and the count must fall from 2 to 1.
    EXPECT_EQ(tex->getReferenceCount(), 2u);
    eng::MainThreadQueue::instance().clear();
    EXPECT_EQ(tex->getReferenceCount(), 1u);
}

// Both requests go out before any frame runs, so the second cannot count on the first having been
// answered.
TEST_F(TextureCacheTest, TwoLoadsOfOnePictureShareOneTexture) {
    std::vector<eng::Texture2D*> got;
    auto* cache = eng::TextureCache::getInstance();
    cache->addImageAsync("ball.png", [&](eng::Texture2D* t) { got.push_back(t); });
    cache->addImageAsync("ball.png", [&](eng::Texture2D* t) { got.push_back(t); });
    // The two answers may arrive on different frames, so this steps until both are in, for at most
    // 5000 rounds. Waiting for a non-empty queue would prove only the first.
    for (int i = 0; i < 5000 && got.size() < 2; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    // Even if the file was decoded twice, one entry remains under its name and both callers hold
    // it.
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, ALoadStillAnswersWhenTheCacheIsDroppedMeanwhile) {
    int calls = 0;
    eng::TextureCache::getInstance()->addImageAsync("ball.png", [&](eng::Texture2D*) { ++calls; });
    eng::TextureCache::destroyInstance();  // waits for the decoding thread
    // Destroying the cache must not run the callback itself; the answer stays queued and outlives
    // the cache until the next step.
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1) << "answered, with the picture or with null, on the next frame";
}

// A load answered after its cache was dropped gets null and leaves no new cache behind (it once
// built one from inside the main-thread queue, holding the picture for the rest of the run).
class DroppedCacheLoad : public TextureCacheTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks the moment at which the cache goes away. With true, the decode has not
// started, as it waits for the next frame; with false, the worker's result is already in the
// queue.
TEST_P(DroppedCacheLoad, AnswersNullWithoutRebuildingTheCache) {
    auto* cache = eng::TextureCache::getInstance();
    cache->setSteppedDecode(GetParam());
    std::vector<eng::Texture2D*> got;
    cache->addImageAsync("ball.png", [&](eng::Texture2D* t) { got.push_back(t); });
    // Waiting makes the worker case certain: the cache is dropped after the result was handed
    // over, not during the decode.
    if (!GetParam()) {
        ASSERT_TRUE(waitForPosted());
    }
    eng::TextureCache::destroyInstance();
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);
    // This call may itself create a cache, so the test is on its content: a cache rebuilt while
    // answering would hold the picture and count 1.
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Decode, DroppedCacheLoad, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& c) {
                             return c.param ? std::string("Stepped") : std::string("OnTheWorker");
                         });

TEST_F(TextureCacheTest, ASpriteKeepsItsTextureAfterTheCacheDropsIt) {
    auto* cache = eng::TextureCache::getInstance();
    eng::Texture2D* tex = cache->addImage("ball.png");
    ASSERT_NE(tex, nullptr);
    // The sprite takes its own reference, so removing the cache entry brings the count down to 1
    // and not to 0.
    auto* sprite = eng::Sprite::createWithTexture(tex);
    scene()->addChild(sprite);
    cache->removeTextureForKey("ball.png");
    EXPECT_EQ(cache->getTextureForKey("ball.png"), nullptr);
    stepFrames(2);  // the frame's pool drain must not take the last reference
    ASSERT_EQ(sprite->getTexture(), tex);
    EXPECT_EQ(tex->getReferenceCount(), 1u);
    EXPECT_EQ(tex->getPixelsWide(), 12);
    // Loading it again makes a new texture; the shown one is untouched.
    eng::Texture2D* again = cache->addImage("ball.png");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(sprite->getTexture(), tex);
}

TEST_F(TextureCacheTest, PicturesAreDecodedFromTheBytesTheFileLayerReturns) {
    // A picture scrambled the way the game ships its pictures: every byte xor the key, then a tag.
    std::ifstream in(writablePath() + "ball.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int key = 0x5A;
    // Xor with the same key undoes itself, so the decode hook below restores the exact PNG bytes.
    for (char& b : bytes) b = static_cast<char>(b ^ key);
    // The tag is appended after the scrambling and stays readable, which lets the hook recognise
    // such a file.
    writeText("scrambled.png", bytes + "dataencrypto");

    auto* cache = eng::TextureCache::getInstance();
    // The same name is loaded again below once the hook is set, so this failure must not be
    // remembered.
    EXPECT_EQ(cache->addImage("scrambled.png"), nullptr) << "not a picture without the decode hook";

    auto* files = eng::FileUtils::getInstance();
    files->setEnableDataCrypto("png", key);
    // The hook works in place and reports the shorter length through the size reference.
    files->setDataDecodeFun([](const std::string&, unsigned char* data, uint32_t& size, int k) {
        // The length test comes first: with fewer than 12 bytes, size - 12 would wrap around, as
        // size is unsigned. Data without the tag is left as it was.
        if (size < 12 || std::string(reinterpret_cast<char*>(data) + size - 12, 12) != "dataencrypto") return;
        size -= 12;
        for (uint32_t i = 0; i < size; ++i) data[i] ^= static_cast<unsigned char>(k & 0xFF);
    });
    eng::Texture2D* tex = cache->addImage("scrambled.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 12);

    eng::Image image;
    ASSERT_TRUE(image.initWithImageFile("scrambled.png"));
    // Four bytes for each of 12 x 8 pixels make 384. Loading through Image directly shows that the
    // hook applies there as well as through the cache.
    ASSERT_EQ(image.getDataLen(), 12u * 8u * 4u);
    EXPECT_EQ(image.getData()[0], 10);
    EXPECT_EQ(image.getData()[3], 255);
}

// The second request must fail like the first but add no log line, so a picture asked for
// repeatedly does not flood the log.
TEST_F(TextureCacheTest, AMissingPictureIsLoggedOnceAndAnswersNull) {
    auto* cache = eng::TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("res/none.png"), nullptr);
    EXPECT_EQ(cache->addImage("res/none.png"), nullptr);
    EXPECT_EQ(logCount("missing picture \"res/none.png\""), 1);
    auto* sprite = eng::Sprite::create("res/none.png");
    ASSERT_NE(sprite, nullptr) << "a missing picture still gives a node";
    EXPECT_EQ(sprite->getContentSize().width, 0.f);
}

TEST_F(TextureCacheTest, SummaryListsEveryCachedTexture) {
    auto* cache = eng::TextureCache::getInstance();
    writePng("other.png", 4, 4, [](int, int) { return eng::Color4B(); });
    cache->addImage("ball.png");
    cache->addImage("other.png");
    const std::string info = cache->getCachedTextureInfo();
    // A count of 1 means the cache is the only holder, as the test keeps no reference of its own.
    EXPECT_NE(info.find("ball.png\" rc=1"), std::string::npos) << info;
    EXPECT_NE(info.find("12x8"), std::string::npos) << info;
    EXPECT_NE(info.find("other.png"), std::string::npos) << info;
    EXPECT_NE(info.find("2 textures"), std::string::npos) << info;
    cache->removeTextureForKey("other.png");
    // The total follows the removal from 2 to 1; the wording stays plural for a single texture,
    // and the search relies on that.
    EXPECT_NE(cache->getCachedTextureInfo().find("1 textures"), std::string::npos);
}

}  // namespace
