/*
 * Builds scene node trees and timelines from JSON layout documents. Bytes pass through parsed(),
 * which reuses a cached document or parses a new one. buildTree() then walks the "root" object: it
 * picks a builder by kind, applies the members common to all kinds, tells the node callback, and
 * goes on to the children. A nested layout file enters the same walk again with its own source
 * name and a raised depth. Bad or missing content is reported and mostly replaced by a plain node
 * or left out, so one mistake doesn't lose the screen. The reports, the parsed documents and the
 * nested files' bytes are shared by the whole process, each behind its own mutex.
 */
#include "engine/layout/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/base/MissRecorder.h"
#include "engine/base/NumericCast.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace eng {

namespace {

using Json = rapidjson::Value;

// Nested layouts deeper than this are taken for a file that includes itself.
constexpr int kMaxNesting = 8;
// The tree builder cuts node trees off at kMaxTreeDepth itself (with a report naming the cut), so
// the document may nest deeper than the usual JSON bound; this one only keeps the parse finite.
constexpr unsigned kMaxJsonDepth = 1u << 14;
// No screen comes near this; a deeper tree is broken input and would only exhaust the stack.
constexpr int kMaxTreeDepth = 200;

// Guards reported(). As a function-local static it is constructed on first use, so a call made
// during static initialisation elsewhere finds it ready.
std::mutex& reportedMutex() {
    static std::mutex m;
    return m;
}
// Keys of the problems already logged; hold reportedMutex() while touching the set.
std::set<std::string>& reported() {
    static std::set<std::string> s;
    return s;
}

// One line per distinct problem: layouts are built over and over (every ball, every effect).
void reportOnce(const std::string& source, const std::string& nodePath, const std::string& message) {
    // The line breaks keep the three parts apart, so that "a" + "bc" and "ab" + "c" give different
    // keys.
    std::string key = source + "\n" + nodePath + "\n" + message;
    {
        // The lock covers only the set. It is released before the log call, so a slow log doesn't
        // hold up other threads that report.
        std::lock_guard<std::mutex> lock(reportedMutex());
        if (!reported().insert(key).second) return;
    }
    eng::log("layout %s: %s: %s", source.c_str(), nodePath.empty() ? "(document)" : nodePath.c_str(),
             message.c_str());
}

// --- reading members ------------------------------------------------------------------------

const Json* member(const Json& v, const char* key) {
    // FindMember may only be called on an object, so any other type counts as having no members.
    // That lets callers pass array elements here without checking them first.
    if (!v.IsObject()) return nullptr;
    auto it = v.FindMember(key);
    // The pointer leads into the document and is good only while the document is held.
    return it == v.MemberEnd() ? nullptr : &it->value;
}

// Reads two numbers from [a, b], or one number for both: 2 gives (2, 2) and [1, 3] gives (1, 3).
// On false, a and b are untouched, so callers that pass uninitialised floats may use them only
// after true.
bool readPair(const Json* v, float& a, float& b) {
    if (!v) return false;
    if (v->IsNumber()) {
        a = b = v->GetFloat();
        return true;
    }
    if (!v->IsArray() || v->Size() != 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber()) return false;
    a = (*v)[0].GetFloat();
    b = (*v)[1].GetFloat();
    return true;
}

// Reads "#RRGGBB". Short forms such as "#fff" are refused, and `out` changes only on success.
bool readColor(const Json* v, Color3B& out) {
    if (!v || !v->IsString()) return false;
    std::string s = v->GetString();
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    // `end` stops at the first character that is no part of a hex number, so "#12G456" leaves it
    // on the G and is refused below.
    unsigned long c = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    // The casts keep the low eight bits of each shift: "#FF8000" is 0xFF8000, which gives 0xFF,
    // then 0xFF80 cut to 0x80, then 0x00, so (255, 128, 0).
    out = Color3B(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    return true;
}

// A missing member and one that is not a string both read as empty; callers can't tell them apart.
// The length is passed on so that a string holding a zero character isn't cut short.
std::string readString(const Json& v, const char* key) {
    const Json* m = member(v, key);
    return m && m->IsString() ? std::string(m->GetString(), m->GetStringLength()) : std::string();
}

// --- building -------------------------------------------------------------------------------

struct Build {
    // Names the document in reports; for a nested layout it is the nested file, not the outer one.
    std::string source;
    // Borrowed from the caller of createNode, so a Build must not outlive that call. The function
    // it points to may be empty and is tested before use.
    const LayoutLoader::NodeCallback* onNode;
    // How many layout files lie above this one, 0 for the outermost. It counts files, whereas
    // buildTree's `level` counts nodes within one file.
    int depth;

    void problem(const std::string& path, const std::string& message) const {
        reportOnce(source, path, message);
    }
    // The place given to MissRecorder, such as "a.json node panel/score". The root's path is
    // empty, so it is spelled out.
    std::string where(const std::string& path) const {
        return source + " node " + (path.empty() ? "(root)" : path);
    }
};

// A picture a node names: a sprite frame of a loaded sheet or, failing that, a file of that name.
struct Picture {
    // At most one of `frame` and `file` is set, and the frame wins when both would match.
    SpriteFrame* frame = nullptr;
    std::string file;
    bool found() const { return frame || !file.empty(); }
};

// Looks a name up among the loaded sprite frames, then among the files. An empty name means the
// layout asked for no picture, so it comes back unfound without a report; a name that matches
// neither is reported.
Picture resolvePicture(const std::string& name, const Build& b, const std::string& path) {
    Picture p;
    if (name.empty()) return p;
    p.frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (p.frame) return p;
    if (FileUtils::getInstance()->isFileExist(name)) {
        p.file = name;
        return p;
    }
    MissRecorder::getInstance()->report(MissRecorder::Kind::Frame, name, b.where(path));  // logs it once
    return p;
}

// Declared ahead because the recursion is mutual: buildTree reaches buildNested through the
// builders() table, and buildNested calls buildTree for the inner file.
Node* buildTree(const Json& json, const Build& b, const std::string& path, int level = 0);

using KindBuilder = Node* (*)(const Json& json, const Build& b, const std::string& path);

// The unused parameters are there to match KindBuilder, so that the function fits the table.
Node* buildPlain(const Json&, const Build&, const std::string&) {
    return Node::create();
}

// "frame" is preferred to "file", but either name goes through the same search, so a "file" that
// matches a loaded frame uses that frame.
Node* buildSprite(const Json& json, const Build& b, const std::string& path) {
    std::string name = readString(json, "frame");
    if (name.empty()) name = readString(json, "file");
    Picture p = resolvePicture(name, b, path);
    Sprite* s = p.frame           ? Sprite::createWithSpriteFrame(p.frame)
                : !p.file.empty() ? Sprite::create(p.file)
                                  : nullptr;
    // Reached when there is no picture or when creating from it failed. An empty sprite keeps the
    // node's place, name and children in the tree.
    if (!s) s = Sprite::create();
    if (!s) return nullptr;
    if (const Json* f = member(json, "flipX"); f && f->IsBool()) s->setFlippedX(f->GetBool());
    if (const Json* f = member(json, "flipY"); f && f->IsBool()) s->setFlippedY(f->GetBool());
    return s;
}

// A widget picture: the frame's name with the sprite-sheet type, or the file's path.
struct WidgetPicture {
    std::string name;
    ui::Widget::TextureResType type = ui::Widget::TextureResType::LOCAL;
    bool found = false;
};

// Resolves the picture under `key` into the name and type the widgets' load calls take. A frame is
// passed on by name, since widgets take no frame pointer here. Callers must check `found` before
// loading, as `type` says LOCAL even when nothing was found.
WidgetPicture widgetPicture(const Json& json, const char* key, const Build& b, const std::string& path) {
    WidgetPicture w;
    Picture p = resolvePicture(readString(json, key), b, path);
    if (p.frame) {
        w.name = readString(json, key);
        w.type = ui::Widget::TextureResType::PLIST;
    } else {
        w.name = p.file;
    }
    w.found = p.found();
    return w;
}

// The fallback also stands in for a value of the wrong type: "12" in quotes is not a number.
float readNumber(const Json& json, const char* key, float fallback) {
    const Json* v = member(json, key);
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

// Only true and false count; 0 and 1 give the fallback.
bool readBool(const Json& json, const char* key, bool fallback) {
    const Json* v = member(json, key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

// Cap insets as [left, top, right, bottom] margins of a picture of the given size.
bool readInsets(const Json& json, const Size& picture, Rect& out) {
    // All four margins are checked before `out` is written, so a bad list leaves the caller's
    // rectangle alone.
    const Json* v = member(json, "insets");
    if (!v || !v->IsArray() || v->Size() != 4) return false;
    float m[4];
    for (unsigned i = 0; i < 4; ++i) {
        if (!(*v)[i].IsNumber()) return false;
        m[i] = (*v)[i].GetFloat();
    }
    // Turns margins into an origin and a size: a 100 x 60 picture with [10, 20, 30, 15] gives
    // Rect(10, 20, 60, 25). Margins that together exceed the picture give a size of 0 rather than
    // a negative one.
    out = Rect(m[0], m[1], std::fmax(0.f, picture.width - m[0] - m[2]),
               std::fmax(0.f, picture.height - m[1] - m[3]));
    return true;
}

// A missing picture leaves the view empty but still in the tree, as it does for the other widgets
// below.
Node* buildImageView(const Json& json, const Build& b, const std::string& path) {
    ui::ImageView* v = ui::ImageView::create();
    if (!v) return nullptr;
    WidgetPicture pic = widgetPicture(json, "image", b, path);
    if (pic.found) v->loadTexture(pic.name, pic.type);
    return v;
}

// Shared by Button and RadioButton. The branches need `if constexpr`, because each calls methods
// of its own widget type and a plain `if` would have to compile both for either type.
template <typename T>
Node* buildButtonLike(const Json& json, const Build& b, const std::string& path) {
    T* btn = T::create();
    if (!btn) return nullptr;
    WidgetPicture normal = widgetPicture(json, "normal", b, path);
    WidgetPicture pressed = widgetPicture(json, "pressed", b, path);
    WidgetPicture disabled = widgetPicture(json, "disabled", b, path);
    if constexpr (std::is_same_v<T, ui::Button>) {
        if (normal.found) btn->loadTextureNormal(normal.name, normal.type);
        if (pressed.found) btn->loadTexturePressed(pressed.name, pressed.type);
        if (disabled.found) btn->loadTextureDisabled(disabled.name, disabled.type);
        std::string title = readString(json, "title");
        // Title size and colour are applied only along with a title; on a button without one they
        // have no effect.
        if (!title.empty()) {
            btn->setTitleText(title);
            btn->setTitleFontSize(readNumber(json, "titleSize", 30.f));
            Color3B c;
            if (readColor(member(json, "titleColor"), c)) btn->setTitleColor(c);
        }
    } else {
        // "normal" and "pressed" serve as the radio button's background and selected background;
        // the cross is read only for this kind.
        WidgetPicture cross = widgetPicture(json, "cross", b, path);
        if (normal.found) btn->loadTextureBackGround(normal.name, normal.type);
        if (pressed.found) btn->loadTextureBackGroundSelected(pressed.name, pressed.type);
        if (cross.found) btn->loadTextureFrontCross(cross.name, cross.type);
        btn->setSelected(readBool(json, "selected", false));
    }
    btn->setEnabled(readBool(json, "enabled", true));
    return btn;
}

// Reads "background" where a radio button reads "normal", so the two kinds' members can't be
// swapped in a layout.
Node* buildCheckBox(const Json& json, const Build& b, const std::string& path) {
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box) return nullptr;
    WidgetPicture bg = widgetPicture(json, "background", b, path);
    WidgetPicture cross = widgetPicture(json, "cross", b, path);
    if (bg.found) box->loadTextureBackGround(bg.name, bg.type);
    if (cross.found) box->loadTextureFrontCross(cross.name, cross.type);
    box->setSelected(readBool(json, "selected", false));
    box->setEnabled(readBool(json, "enabled", true));
    return box;
}

Node* buildSlider(const Json& json, const Build& b, const std::string& path) {
    ui::Slider* sl = ui::Slider::create();
    if (!sl) return nullptr;
    WidgetPicture bar = widgetPicture(json, "bar", b, path);
    WidgetPicture progress = widgetPicture(json, "progress", b, path);
    WidgetPicture ball = widgetPicture(json, "ball", b, path);
    if (bar.found) sl->loadBarTexture(bar.name, bar.type);
    if (progress.found) sl->loadProgressBarTexture(progress.name, progress.type);
    if (ball.found) sl->loadSlidBallTextures(ball.name, "", "", ball.type);
    // The document may hold a fraction or a number beyond the range of int, and a bare cast of the
    // latter would be undefined; hence the conversion through clampToInt.
    sl->setPercent(clampToInt<int>(readNumber(json, "percent", 0.f)));
    return sl;
}

// Optional members are applied only when they are present and well formed; otherwise the text
// keeps what ui::Text::create gave it.
Node* buildText(const Json& json, const Build&, const std::string&) {
    std::string font = readString(json, "font");
    ui::Text* t = ui::Text::create(readString(json, "text"), font.empty() ? "fonts/arial.ttf" : font,
                                   readNumber(json, "fontSize", 24.f));
    if (!t) return nullptr;
    Color3B c;
    // The document's colour has no alpha, so the text colour is made fully opaque. It is separate
    // from the common "color" member, which applyCommon sets later.
    if (readColor(member(json, "textColor"), c)) t->setTextColor(Color4B(c, 255));
    float w, h;
    if (readPair(member(json, "areaSize"), w, h)) t->setTextAreaSize(Size(w, h));
    // How the text keeps within its area: "shrink" on one line, or "wrap" then shrink.
    const std::string fit = readString(json, "fit");
    // Any other word, or none, leaves the fit as it was, without a report. The alignments below
    // work the same way.
    if (fit == "shrink")
        t->setTextFit(ui::TextFit::SHRINK);
    else if (fit == "wrap")
        t->setTextFit(ui::TextFit::WRAP);
    std::string ha = readString(json, "hAlign"), va = readString(json, "vAlign");
    if (ha == "left")
        t->setTextHorizontalAlignment(TextHAlignment::LEFT);
    else if (ha == "center")
        t->setTextHorizontalAlignment(TextHAlignment::CENTER);
    else if (ha == "right")
        t->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    if (va == "top")
        t->setTextVerticalAlignment(TextVAlignment::TOP);
    else if (va == "center")
        t->setTextVerticalAlignment(TextVAlignment::CENTER);
    else if (va == "bottom")
        t->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    // The renderer is checked as well as the number, because the kerning is set on the label
    // inside the widget and not on the widget.
    if (const Json* k = member(json, "kerning"); k && k->IsNumber() && t->getLabelRenderer())
        t->getLabelRenderer()->setAdditionalKerning(k->GetFloat());
    return t;
}

Node* buildBitmapText(const Json& json, const Build& b, const std::string& path) {
    std::string fnt = readString(json, "fnt");
    // A missing font is reported and its name cleared, and the text is still created, so the node
    // remains for code that looks it up and for its children.
    if (fnt.empty() || !FileUtils::getInstance()->isFileExist(fnt)) {
        MissRecorder::getInstance()->report(MissRecorder::Kind::File, fnt, b.where(path));
        fnt.clear();
    }
    ui::TextBMFont* t = ui::TextBMFont::create(readString(json, "text"), fnt);
    // If creation fails, an empty text widget takes its place.
    return t ? static_cast<Node*>(t) : ui::TextBMFont::create();
}

Node* buildLoadingBar(const Json& json, const Build& b, const std::string& path) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (!bar) return nullptr;
    WidgetPicture tex = widgetPicture(json, "texture", b, path);
    if (tex.found) bar->loadTexture(tex.name, tex.type);
    // "right" is the only word acted upon; anything else keeps the bar's own direction.
    if (readString(json, "direction") == "right") bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    // A bar with no "percent" is full, whereas a slider with none starts at 0.
    bar->setPercent(readNumber(json, "percent", 100.f));
    return bar;
}

// Picks its picture as buildSprite does, and likewise falls back to an empty sprite when none can
// be used.
Node* buildNineSlice(const Json& json, const Build& b, const std::string& path) {
    std::string name = readString(json, "frame");
    if (name.empty()) name = readString(json, "file");
    Picture p = resolvePicture(name, b, path);
    Scale9Sprite* s = p.frame           ? Scale9Sprite::createWithSpriteFrame(p.frame)
                      : !p.file.empty() ? Scale9Sprite::create(p.file)
                                        : nullptr;
    if (!s) s = Scale9Sprite::create();
    if (!s) return nullptr;
    Rect insets;
    // The insets are margins of the picture, so they can be worked out only once the sprite exists
    // and knows its original size.
    if (readInsets(json, s->getOriginalSize(), insets)) s->setCapInsets(insets);
    return s;
}

Node* buildTextField(const Json& json, const Build&, const std::string&) {
    std::string font = readString(json, "font");
    ui::TextField* f =
        ui::TextField::create(readString(json, "placeholder"), font.empty() ? "fonts/arial.ttf" : font,
                              readNumber(json, "fontSize", 24.f));
    if (!f) return nullptr;
    // Only a whole number above 0 sets a limit; 0, a negative number or a fraction leaves the
    // field as created.
    if (const Json* m = member(json, "maxLength"); m && m->IsInt() && m->GetInt() > 0) {
        f->setMaxLengthEnabled(true);
        f->setMaxLength(m->GetInt());
    }
    f->setString(readString(json, "text"));
    return f;
}

Node* buildParticle(const Json& json, const Build& b, const std::string& path) {
    std::string file = readString(json, "file");
    if (file.empty() || !FileUtils::getInstance()->isFileExist(file)) {
        MissRecorder::getInstance()->report(MissRecorder::Kind::File, file, b.where(path));
        return Node::create();  // the effect is left out; the layout still has the node
    }
    ParticleSystemQuad* p = ParticleSystemQuad::create(file);
    // A file that exists but can't be made into an effect also ends as a plain node.
    return p ? static_cast<Node*>(p) : Node::create();
}

// The background members shared by panels and the scrolling views. "bgOpacity" counts only beside
// a valid "bgColor": without a colour no background is set up at all.
void setUpPanel(ui::Layout* panel, const Json& json) {
    Color3B c;
    if (readColor(member(json, "bgColor"), c)) {
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(c);
        panel->setBackGroundColorOpacity(clampToInt<uint8_t>(readNumber(json, "bgOpacity", 255.f), 255));
    }
    // Set either way, so a layout that doesn't ask for clipping gets none, whatever the widget's
    // own default.
    panel->setClippingEnabled(readBool(json, "clipping", false));
}

Node* buildPanel(const Json& json, const Build&, const std::string&) {
    ui::Layout* panel = ui::Layout::create();
    if (panel) setUpPanel(panel, json);
    return panel;
}

// Shared by ScrollView, ListView and PageView. All three pass as ui::Layout to setUpPanel; the `if
// constexpr` parts hold what only some of them take.
template <typename T>
Node* buildScrolling(const Json& json, const Build&, const std::string&) {
    T* view = T::create();
    if (!view) return nullptr;
    setUpPanel(view, json);
    std::string dir = readString(json, "direction");
    // "direction" is not applied to a page view. For the other two, an unknown word keeps the
    // view's own direction.
    if constexpr (!std::is_same_v<T, ui::PageView>) {
        if (dir == "horizontal")
            view->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        else if (dir == "vertical")
            view->setDirection(ui::ScrollView::Direction::VERTICAL);
        else if (dir == "both")
            view->setDirection(ui::ScrollView::Direction::BOTH);
    }
    float w, h;
    // A single number gives a square inner area, as readPair fills both sides with it.
    if (readPair(member(json, "innerSize"), w, h)) view->setInnerContainerSize(Size(w, h));
    view->setBounceEnabled(readBool(json, "bounce", false));
    if constexpr (std::is_same_v<T, ui::ListView>) view->setItemsMargin(readNumber(json, "itemMargin", 0.f));
    return view;
}

// A layout document parsed once and kept for the next build of the same file: a board builds its
// fifty floating scores from one layout, and every board the same few panels. The bytes it was
// parsed from are kept too, so a file of that name that holds another document is parsed anew.
struct ParsedLayout {
    // The untouched copy that findParsed compares with. `text` can't serve for this, since parsing
    // in place overwrites it.
    std::vector<uint8_t> bytes;
    // Must not be resized or changed after the parse, or the strings in `doc` would point at the
    // wrong memory.
    std::vector<char> text;  // parsed in place: the document's strings point into it
    rapidjson::Document doc;
    std::string error;  // why the document cannot be read; empty when it can
};
using ParsedPtr = std::shared_ptr<const ParsedLayout>;

// The screens of a run use a few dozen layouts; the least recently built beyond these are let go.
constexpr size_t kParsedLayoutsKept = 64;

// Guards parsedLayouts(). It is held for look-ups and insertions but not while parsing.
std::mutex& parsedMutex() {
    static std::mutex m;
    return m;
}
// Most recently built first.
std::list<std::pair<std::string, ParsedPtr>>& parsedLayouts() {
    // A list, so that an entry can be moved to the front without copying it. Its bounded length
    // keeps the search by name short.
    static std::list<std::pair<std::string, ParsedPtr>> cache;
    return cache;
}

// Finds a kept document by name and makes it the most recent. Returns null when there is none or
// when the bytes differ, and the caller then parses.
ParsedPtr findParsed(const Data& bytes, const std::string& source) {
    std::lock_guard<std::mutex> lock(parsedMutex());
    auto& cache = parsedLayouts();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first != source) continue;
        const ParsedLayout& p = *it->second;
        // Sizes are compared first, which also keeps memcmp within both buffers.
        if (p.bytes.size() != bytes.getSize() ||
            std::memcmp(p.bytes.data(), bytes.getBytes(), bytes.getSize())) {
            // The file's content has changed, so the old document is dropped. A build still
            // walking it holds its own shared pointer and isn't disturbed.
            cache.erase(it);
            return nullptr;
        }
        // Moves the list node itself, so nothing is copied and the shared pointer stays as it is.
        cache.splice(cache.begin(), cache, it);
        return cache.front().second;
    }
    return nullptr;
}

// Parses the bytes and puts the result at the front of the cache. A document that fails is cached
// too, with its error, so a broken file built repeatedly is parsed only once while it stays in the
// cache.
ParsedPtr parseLayout(const Data& bytes, const std::string& source) {
    auto fresh = std::make_shared<ParsedLayout>();
    fresh->bytes = bytes.bytes();
    // A writable copy for the parser to work in. The zero added below is not counted in the size
    // handed to the parser.
    fresh->text.assign(bytes.getBytes(), bytes.getBytes() + bytes.getSize());
    fresh->text.push_back('\0');
    // Bounded nesting: a document nested absurdly deep is an error, not a stack overflow in the
    // parser or in the tree builder that walks it.
    if (!parseJsonInsitu(fresh->doc, fresh->text.data(), bytes.getSize(), &fresh->error, kMaxJsonDepth)) {
        // An empty error means a readable document, so a failed parse must leave some text here
        // even if the parser gave none.
        if (fresh->error.empty()) fresh->error = "not a JSON document";
    } else if (!fresh->doc.IsObject()) {
        fresh->error = "the document is not an object";
    }
    // Locked only now, so a long parse doesn't keep other threads from the cache.
    std::lock_guard<std::mutex> lock(parsedMutex());
    auto& cache = parsedLayouts();
    cache.emplace_front(source, fresh);
    // The last entry is the one built longest ago. One entry is added per call, so removing one is
    // enough to keep the bound.
    if (cache.size() > kParsedLayoutsKept) cache.pop_back();
    return fresh;
}

// The parsed document of a layout's bytes, or null (reported) when there are none or they are
// not a layout document.
ParsedPtr parsed(const Data& bytes, const std::string& source) {
    if (bytes.isNull()) {
        MissRecorder::getInstance()->report(MissRecorder::Kind::File, source, "layout (missing or empty)");
        return nullptr;
    }
    // Two threads may both miss here and both parse the same file. Each gets a complete document
    // of its own, so that costs time but not correctness.
    ParsedPtr p = findParsed(bytes, source);
    if (!p) p = parseLayout(bytes, source);
    if (!p->error.empty()) {
        // The error sits in the cached entry and is met again on each build; reportOnce keeps it
        // to one line in the log.
        reportOnce(source, "", p->error);
        return nullptr;
    }
    return p;
}

// Nested layouts are read once per run, like every layout the game builds; a missing one stays
// empty. Entries are never dropped, so a reference stays good.
std::mutex& nestedMutex() {
    // Guards nestedCache(), but is not held while a file is read.
    static std::mutex m;
    return m;
}
// Growing an unordered_map leaves references to its elements valid, which nestedBytes relies on
// when it returns one.
std::unordered_map<std::string, Data>& nestedCache() {
    static std::unordered_map<std::string, Data> cache;
    return cache;
}
const Data& nestedBytes(const std::string& file) {
    {
        std::lock_guard<std::mutex> lock(nestedMutex());
        auto it = nestedCache().find(file);
        if (it != nestedCache().end()) return it->second;
    }
    // Read without the lock. A missing file's empty Data is stored like any other, so later builds
    // don't go back to the disk for it.
    Data bytes = FileUtils::getInstance()->getDataFromFile(file);
    std::lock_guard<std::mutex> lock(nestedMutex());
    // If another thread stored the file in the meantime, emplace keeps the first entry and this
    // copy is dropped, so both callers refer to the same Data.
    return nestedCache().emplace(file, std::move(bytes)).first->second;
}

// Builds the "root" of another layout file in place of this node. Each failure yields a plain
// node, so the outer layout still has something to name, position and attach children to. The
// outer buildTree then applies this node's own members to the inner root, so the ones given there
// replace the inner file's, and the node callback gets that root a second time.
Node* buildNested(const Json& json, const Build& b, const std::string& path) {
    std::string file = readString(json, "file");
    if (file.empty()) {
        b.problem(path, "a nested layout needs \"file\"");
        return Node::create();
    }
    // The outermost file has depth 0, so files at depths 1 to 8 are built and the next one is
    // refused. This is what ends a file that includes itself.
    if (b.depth >= kMaxNesting) {
        b.problem(path, "layouts nested too deep at \"" + file + "\"");
        return Node::create();
    }
    const Data& bytes = nestedBytes(file);
    if (bytes.isNull()) {
        MissRecorder::getInstance()->report(MissRecorder::Kind::File, file, b.where(path));
        return Node::create();
    }
    // Held to the end of the function, because buildTree reads straight from the document and
    // another thread may push it out of the cache meanwhile.
    const ParsedPtr doc = parsed(bytes, file);
    if (!doc) return Node::create();
    const Json* root = member(doc->doc, "root");
    if (!root || !root->IsObject()) {
        reportOnce(file, "", "no \"root\" node");
        return Node::create();
    }
    // Reports from the inner tree name the inner file and start from an empty path. The callback
    // is shared, so the caller hears of nested nodes too.
    Build inner{file, b.onNode, b.depth + 1};
    Node* n = buildTree(*root, inner, "");
    return n ? n : Node::create();
}

// Maps a document's "kind" to its builder. A new kind needs a builder with the KindBuilder
// signature and a line here; until then it is reported and loaded as a plain node.
const std::unordered_map<std::string, KindBuilder>& builders() {
    static const std::unordered_map<std::string, KindBuilder> table = {
        {"Node", buildPlain},
        {"Sprite", buildSprite},
        {"ImageView", buildImageView},
        {"Button", buildButtonLike<ui::Button>},
        {"RadioButton", buildButtonLike<ui::RadioButton>},
        {"CheckBox", buildCheckBox},
        {"Slider", buildSlider},
        {"Text", buildText},
        {"BitmapText", buildBitmapText},
        {"LoadingBar", buildLoadingBar},
        {"NineSlice", buildNineSlice},
        {"Panel", buildPanel},
        {"ScrollView", buildScrolling<ui::ScrollView>},
        {"ListView", buildScrolling<ui::ListView>},
        {"PageView", buildScrolling<ui::PageView>},
        {"TextField", buildTextField},
        {"Particle", buildParticle},
        {"LayoutFile", buildNested},
    };
    return table;
}

// The members every node may have, found in one walk over the node's members: layouts are built
// often (every ball and effect), and looking each name up on its own dominated the build.
struct Common {
    // Pointers into the document, null for members the node lacks. Their types are not checked
    // here; whoever reads one must do that.
    const Json *kind = nullptr, *name = nullptr, *tag = nullptr, *size = nullptr, *anchor = nullptr,
               *pos = nullptr, *scale = nullptr, *rotation = nullptr, *skew = nullptr, *color = nullptr,
               *opacity = nullptr, *visible = nullptr, *cascade = nullptr, *children = nullptr, *z = nullptr;

    // The value must be an object, which buildTree checks first. If a key occurs twice the last
    // one counts here, whereas member() finds the first.
    explicit Common(const Json& json) {
        for (auto m = json.MemberBegin(); m != json.MemberEnd(); ++m) {
            // A view, so comparing the keys copies no strings.
            std::string_view key(m->name.GetString(), m->name.GetStringLength());
            const Json* v = &m->value;
            if (key == "kind")
                kind = v;
            else if (key == "name")
                name = v;
            else if (key == "tag")
                tag = v;
            else if (key == "size")
                size = v;
            else if (key == "anchor")
                anchor = v;
            else if (key == "pos")
                pos = v;
            else if (key == "scale")
                scale = v;
            else if (key == "rotation")
                rotation = v;
            else if (key == "skew")
                skew = v;
            else if (key == "color")
                color = v;
            else if (key == "opacity")
                opacity = v;
            else if (key == "visible")
                visible = v;
            else if (key == "cascade")
                cascade = v;
            else if (key == "children")
                children = v;
            else if (key == "z")
                z = v;
        }
    }
    static std::string text(const Json* v) {
        return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
    }
};

// Applies the members shared by all kinds, after the kind's builder has run, so that a "size"
// given here overrides the one a picture brought. A member that is missing or of the wrong type is
// skipped; for the anchor and the cascade a default applies instead.
void applyCommon(Node* n, const Common& f, const std::string& kind) {
    if (f.name) n->setName(Common::text(f.name));
    if (f.tag && f.tag->IsInt()) n->setTag(f.tag->GetInt());
    float x, y;
    if (readPair(f.size, x, y)) {
        // A widget given a size keeps it instead of taking its picture's.
        if (auto* w = dynamic_cast<ui::Widget*>(n)) w->ignoreContentAdaptWithSize(false);
        n->setContentSize(Size(x, y));
    }
    // Without an "anchor", kinds other than these two are anchored at their centre. A "LayoutFile"
    // keeps the anchor its inner root was given. The test uses the kind as written, so an unknown
    // kind loaded as a plain node is centred as well.
    if (readPair(f.anchor, x, y))
        n->setAnchorPoint(Vec2(x, y));
    else if (kind != "Node" && kind != "LayoutFile")
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (readPair(f.pos, x, y)) n->setPosition(x, y);
    if (readPair(f.scale, x, y)) n->setScale(x, y);
    if (f.rotation && f.rotation->IsNumber()) n->setRotation(f.rotation->GetFloat());
    if (readPair(f.skew, x, y)) {
        n->setSkewX(x);
        n->setSkewY(y);
    }
    Color3B c;
    if (readColor(f.color, c)) n->setColor(c);
    // Clamped before rounding, so the cast can't wrap: 300 gives 255, -5 gives 0 and 127.6 gives
    // 128.
    if (f.opacity && f.opacity->IsNumber())
        n->setOpacity(uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, f.opacity->GetDouble())))));
    if (f.visible && f.visible->IsBool()) n->setVisible(f.visible->GetBool());
    // Set before the node has a parent; buildTree reads it back when it adds the child.
    if (f.z && f.z->IsInt()) n->setLocalZOrder(f.z->GetInt());
    // Fading or tinting a part of a layout fades or tints what it holds.
    bool cascade = !(f.cascade && f.cascade->IsBool()) || f.cascade->GetBool();
    // On unless the document says false; a "cascade" that is not a boolean counts as absent.
    n->setCascadeOpacityEnabled(cascade);
    n->setCascadeColorEnabled(cascade);
}

// Builds one node and, by recursion, all beneath it. Returns null for a node nested too deep, for
// a value that is not an object, or when the widget can't be created. The caller then leaves that
// branch out and carries on with its siblings. `path` serves only the reports.
Node* buildTree(const Json& json, const Build& b, const std::string& path, int level) {
    // The root is level 0, so levels 0 to 200 are built. A nested file starts again at 0 and is
    // bounded by kMaxNesting instead.
    if (level > kMaxTreeDepth) {
        b.problem(path, "nodes nested deeper than " + std::to_string(kMaxTreeDepth) + " levels are left out");
        return nullptr;
    }
    if (!json.IsObject()) {
        b.problem(path, "a node is an object");
        return nullptr;
    }
    Common f(json);
    std::string kind = Common::text(f.kind);
    // A missing, empty or non-string "kind" is an ordinary node and is not reported.
    if (kind.empty()) kind = "Node";
    Node* n = nullptr;
    auto it = builders().find(kind);
    if (it != builders().end()) {
        n = it->second(json, b, path);
    } else {
        // Kinds still to come load as plain nodes, so their children, names and paths stay usable.
        MissRecorder::getInstance()->report(MissRecorder::Kind::NodeKind, kind, b.where(path));
        n = Node::create();
    }
    if (!n) return nullptr;
    applyCommon(n, f, kind);
    // Called once the node's own members are set but before its children exist and before it joins
    // its parent. Parents are therefore announced before their children, and a callback can't yet
    // look for either.
    if (b.onNode && *b.onNode) (*b.onNode)(n);

    if (f.children && !f.children->IsArray()) b.problem(path, "\"children\" is a list");
    if (f.children && f.children->IsArray()) {
        int index = 0;
        for (const auto& c : f.children->GetArray()) {
            std::string name = c.IsObject() ? readString(c, "name") : std::string();
            // Names are joined with slashes and an unnamed child goes by its position: the third
            // child of "panel" is "panel/#2". The root's path is empty, so its children's paths
            // have no leading slash.
            std::string childPath =
                (path.empty() ? "" : path + "/") + (name.empty() ? "#" + std::to_string(index) : name);
            // Advanced before the child is built, so children left out still count and the numbers
            // match positions in the document.
            ++index;
            Node* child = buildTree(c, b, childPath, level + 1);
            if (!child) continue;
            auto* widget = dynamic_cast<ui::Widget*>(child);
            // Page and list views take widgets through their own methods, which place them as
            // pages or items. A child that is no widget, such as a sprite, is added as an ordinary
            // child even there.
            if (auto* pages = dynamic_cast<ui::PageView*>(n); pages && widget)
                pages->addPage(widget);
            else if (auto* list = dynamic_cast<ui::ListView*>(n); list && widget)
                list->pushBackCustomItem(widget);
            else
                n->addChild(child, child->getLocalZOrder());
        }
    }
    return n;
}

// --- timeline -------------------------------------------------------------------------------

bool propertyOf(const std::string& name, Timeline::Property& p) {
    // The property names a track may use. `p` is written only on success, so the caller must skip
    // the track on false.
    static const std::unordered_map<std::string, Timeline::Property> table = {
        {"position", Timeline::Property::Position}, {"scale", Timeline::Property::Scale},
        {"rotation", Timeline::Property::Rotation}, {"skew", Timeline::Property::Skew},
        {"opacity", Timeline::Property::Opacity},   {"color", Timeline::Property::Color},
        {"visible", Timeline::Property::Visible},   {"frame", Timeline::Property::Frame},
        {"z", Timeline::Property::ZOrder}};
    auto it = table.find(name);
    if (it == table.end()) return false;
    p = it->second;
    return true;
}

bool easeOf(const std::string& name, Timeline::Ease& e) {
    using E = Timeline::Ease;
    // Ease names as written in a key; as above, an unknown name returns false and leaves `e`
    // alone.
    static const std::unordered_map<std::string, E> table = {
        {"linear", E::Linear},       {"in", E::QuadIn},      {"out", E::QuadOut},
        {"inOut", E::QuadInOut},     {"sineIn", E::SineIn},  {"sineOut", E::SineOut},
        {"sineInOut", E::SineInOut}, {"backIn", E::BackIn},  {"backOut", E::BackOut},
        {"backInOut", E::BackInOut}, {"instant", E::Instant}};
    auto it = table.find(name);
    if (it == table.end()) return false;
    e = it->second;
    return true;
}

// Fills a key with the fields its property uses: x and y for pairs, x alone for single numbers, r,
// g and b for a colour, text for a frame name. On false the key may be partly filled and must be
// discarded.
bool readKey(const Json& k, Timeline::Property p, Timeline::Key& key) {
    const Json* f = member(k, "frame");
    const Json* v = member(k, "value");
    // Frames are whole numbers from 0 up; 12.5 or -1 refuses the key.
    if (!f || !f->IsInt() || f->GetInt() < 0 || !v) return false;
    key.frame = f->GetInt();
    switch (p) {
        case Timeline::Property::Position:
        case Timeline::Property::Scale:
        case Timeline::Property::Skew:
            if (!readPair(v, key.x, key.y)) return false;
            break;
        case Timeline::Property::Rotation:
        case Timeline::Property::Opacity:
        case Timeline::Property::ZOrder:
            if (!v->IsNumber()) return false;
            key.x = v->GetFloat();
            break;
        case Timeline::Property::Visible:
            if (!v->IsBool()) return false;
            // Visibility travels in the same float field as the other single values, as 1 or 0.
            key.x = v->GetBool() ? 1.f : 0.f;
            break;
        case Timeline::Property::Color: {
            Color3B c;
            if (!readColor(v, c)) return false;
            key.r = c.r;
            key.g = c.g;
            key.b = c.b;
            break;
        }
        case Timeline::Property::Frame:
            if (!v->IsString()) return false;
            key.text = v->GetString();
            break;
    }
    std::string ease = readString(k, "ease");
    // With no "ease" the key keeps its default. An unknown name refuses the whole key, so a
    // misspelt ease shows up in the reports.
    return ease.empty() || easeOf(ease, key.ease);
}

// Builds a timeline from the document's "timeline" object. A faulty animation, track, key or event
// is reported with its position and left out, while the rest is kept; only a value that is not an
// object gives null.
Timeline* buildTimeline(const Json& t, const std::string& source) {
    auto problem = [&](const std::string& at, const std::string& m) {
        // Gives paths such as "timeline/tracks/2/keys/0", with positions counted from 0.
        reportOnce(source, "timeline" + at, m);
    };
    if (!t.IsObject()) {
        problem("", "the timeline is an object");
        return nullptr;
    }
    Timeline* tl = Timeline::create();
    tl->setSource(source);
    if (const Json* fps = member(t, "fps"); fps && fps->IsNumber()) tl->setFrameRate(fps->GetFloat());
    if (const Json* d = member(t, "duration"); d && d->IsInt()) tl->setDuration(d->GetInt());
    if (const Json* anims = member(t, "animations"); anims && anims->IsArray()) {
        int i = 0;
        for (const auto& a : anims->GetArray()) {
            const Json* s = member(a, "start");
            const Json* e = member(a, "end");
            std::string name = readString(a, "name");
            // An animation may start and end on the same frame; only an end before the start is
            // refused.
            if (name.empty() || !s || !e || !s->IsInt() || !e->IsInt() || e->GetInt() < s->GetInt())
                problem("/animations/" + std::to_string(i),
                        "an animation needs \"name\", \"start\" <= \"end\"");
            else
                tl->addAnimation(name, s->GetInt(), e->GetInt());
            ++i;
        }
    }
    if (const Json* tracks = member(t, "tracks"); tracks && tracks->IsArray()) {
        int i = 0;
        for (const auto& tr : tracks->GetArray()) {
            // Counted here rather than at the end of the loop, because the `continue` statements
            // below would skip it.
            std::string at = "/tracks/" + std::to_string(i++);
            Timeline::Property p;
            const Json* node = member(tr, "node");
            if (!node || !node->IsString() || !propertyOf(readString(tr, "property"), p)) {
                problem(at, "a track needs \"node\" and a known \"property\"");
                continue;
            }
            // addKey needs the index returned here. It can differ from the track's position in the
            // document, since refused tracks are never added.
            int index = tl->addTrack(node->GetString(), p);
            const Json* keys = member(tr, "keys");
            // A track without a list of keys stays in the timeline, empty and unreported.
            if (!keys || !keys->IsArray()) continue;
            int k = 0;
            for (const auto& kj : keys->GetArray()) {
                Timeline::Key key;
                if (readKey(kj, p, key))
                    tl->addKey(index, key);
                else
                    problem(at + "/keys/" + std::to_string(k),
                            "a key needs \"frame\" and a fitting \"value\"");
                ++k;
            }
        }
    }
    if (const Json* events = member(t, "events"); events && events->IsArray()) {
        int i = 0;
        for (const auto& e : events->GetArray()) {
            const Json* f = member(e, "frame");
            const Json* text = member(e, "text");
            // "text" may be left out, and the event then carries an empty one; a value that is
            // there must be a string.
            if (!f || !f->IsInt() || f->GetInt() < 0 || (text && !text->IsString()))
                problem("/events/" + std::to_string(i), "an event needs \"frame\" and a \"text\"");
            else
                tl->addEventFrame(f->GetInt(), text ? text->GetString() : "");
            ++i;
        }
    }
    return tl;
}

// Failure needs no check here: a null Data is reported by parsed().
Data readLayout(const std::string& path) {
    return FileUtils::getInstance()->getDataFromFile(path);
}

}  // namespace

// Builds the document's "root", or gives a plain node if that can't be done, so callers needn't
// handle a failed layout as null. Those who must know the difference pass `built`, which is true
// only when the tree came from the document.
Node* LayoutLoader::createNode(const Data& bytes, const std::string& source, const NodeCallback& onNode,
                               bool* built) {
    Node* root = nullptr;
    // The pointer lives as long as this block and keeps the document alive during the build.
    if (const ParsedPtr doc = parsed(bytes, source)) {
        const Json* r = member(doc->doc, "root");
        if (!r)
            reportOnce(source, "", "no \"root\" node");
        else
            root = buildTree(*r, Build{source, &onNode, 0}, "");
    }
    if (built) *built = root != nullptr;
    if (!root) {
        root = Node::create();
        if (onNode) onNode(root);
    }
    return root;
}

// The path doubles as the source, so it is both the name in reports and the key in the parsed
// cache.
Node* LayoutLoader::createNode(const std::string& path, const NodeCallback& onNode) {
    return createNode(readLayout(path), path, onNode);
}

// Goes through the same cache as createNode, so a file's nodes and timeline normally share one
// parse. Null means an unreadable document or one with no usable "timeline"; a layout without one
// is ordinary and is not reported.
Timeline* LayoutLoader::createTimeline(const Data& bytes, const std::string& source) {
    const ParsedPtr doc = parsed(bytes, source);
    if (!doc) return nullptr;
    const Json* t = member(doc->doc, "timeline");
    return t ? buildTimeline(*t, source) : nullptr;
}

Timeline* LayoutLoader::createTimeline(const std::string& path) {
    return createTimeline(readLayout(path), path);
}

// Empties all three shared stores, so problems are logged again and files are read and parsed
// afresh. The locks are taken one after another and never together, so no lock order has to be
// kept.
void LayoutLoader::forgetReported() {
    {
        std::lock_guard<std::mutex> lock(reportedMutex());
        reported().clear();
    }
    {
        std::lock_guard<std::mutex> lock(parsedMutex());
        // Documents in use live on through the shared pointers their builds hold.
        parsedLayouts().clear();
    }
    std::lock_guard<std::mutex> lock(nestedMutex());
    // Ends the references nestedBytes has handed out, so call this only when no layout is being
    // built.
    nestedCache().clear();
}

}  // namespace eng
