// assetgen: turns the text descriptions under assets/ into pictures, sprite sheets, bitmap fonts
// and sounds of the runnable asset tree. One description file per call:
//   assetgen pictures <file.json> <720p-root>   every picture the file describes
//   assetgen sheet    <file.json> <720p-root>   one sprite sheet (.png + .plist)
//   assetgen font     <file.json> <720p-root>   one bitmap font (.fnt + .png)
//   assetgen sounds   <file.json> <720p-root>   every sound the file describes (.ogg)
// Options: --fonts DIR (where the DejaVu faces are).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FontBaker.h"
#include "PictureBuilder.h"
#include "PngWriter.h"
#include "SheetPacker.h"
#include "SoundSynth.h"
#include "engine/base/JsonParse.h"

namespace {
using namespace assetgen;

// Returns a document whose top level is an object, so callers can look up members at once. Read
// and parse errors carry the file's path.
rapidjson::Document readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    rapidjson::Document doc;
    std::string error;
    if (!eng::parseJson(doc, text, &error)) throw std::runtime_error(path + ": " + error);
    if (!doc.IsObject()) throw std::runtime_error(path + ": the top is an object");
    return doc;
}

// The result refers into v's document, so that document must outlive it; callers keep theirs in a
// local for the whole command. Only presence is checked here, and callers test the type
// themselves.
const rapidjson::Value& member(const rapidjson::Value& v, const char* key, const std::string& file) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) throw std::runtime_error(file + ": needs \"" + key + "\"");
    return it->value;
}

// A missing member or one that is not a boolean reads as false, so 1 or "true" does not switch an
// option on.
bool flag(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// Each key is both the output path below root, extension included, and part of the place named in
// errors. Pictures are written as they are built, so those before a bad description are already on
// disk when it throws.
void pictures(const std::string& file, const std::string& root, const std::string& fonts) {
    auto doc = readJson(file);
    PictureBuilder builder(file, fonts);
    const auto& pics = member(doc, "pictures", file);
    if (!pics.IsObject()) throw std::runtime_error(file + ": \"pictures\" maps paths to pictures");
    for (const auto& p : pics.GetObject()) {
        std::string name = p.name.GetString();
        PngWriter::write(builder.build(p.value, "pictures/" + name, flag(p.value, "fitText")),
                         root + "/" + name, flag(p.value, "scrambled"));
    }
}

void sheet(const std::string& file, const std::string& root, const std::string& fonts) {
    auto doc = readJson(file);
    PictureBuilder builder(file, fonts);
    const auto& base = member(doc, "sheet", file);
    const auto& frames = member(doc, "frames", file);
    if (!base.IsString() || !frames.IsObject())
        throw std::runtime_error(file + ": \"sheet\" is the sheet's path, \"frames\" maps names to pictures");
    SheetPacker packer;
    for (const auto& f : frames.GetObject()) {
        // "fitText" on the document applies to every frame; a frame can turn it on for itself but
        // cannot turn it off.
        Canvas picture = builder.build(f.value, std::string("frames/") + f.name.GetString(),
                                       flag(doc, "fitText") || flag(f.value, "fitText"));
        // Pictures a layout shows before their sheet is loaded are also written as files.
        if (flag(doc, "alsoFiles"))
            PngWriter::write(picture, root + "/" + f.name.GetString(), flag(f.value, "scrambled"));
        // The picture is moved into the packer, so the separate file has to be written before
        // this. That file follows the frame's own "scrambled" flag, while the sheet follows the
        // document's.
        packer.add(f.name.GetString(), std::move(picture));
    }
    packer.write(root + "/" + base.GetString(), flag(doc, "scrambled"));
    // Further paths for the same sheet. Each write packs the same frames to the same layout, but
    // the plist names the picture beside it, which a plain copy of the first plist would not.
    auto also = doc.FindMember("also");
    if (also != doc.MemberEnd() && also->value.IsArray())
        for (const auto& a : also->value.GetArray())
            if (a.IsString()) packer.write(root + "/" + a.GetString(), flag(doc, "scrambled"));
}

// Only the output path is read here; the baker receives the whole document and takes the rest of
// the description from it.
void font(const std::string& file, const std::string& root, const std::string& fonts) {
    auto doc = readJson(file);
    const auto& fnt = member(doc, "fnt", file);
    if (!fnt.IsString()) throw std::runtime_error(file + ": \"fnt\" is the font's path");
    FontBaker(file, fonts).bake(doc, root + "/" + fnt.GetString());
}

void sounds(const std::string& file, const std::string& root) {
    auto doc = readJson(file);
    SoundSynth synth(file);
    const auto& all = member(doc, "sounds", file);
    if (!all.IsObject()) throw std::runtime_error(file + ": \"sounds\" maps paths to sounds");
    // Each sound is rendered in full before its file is written, so a bad description leaves no
    // file of its own but keeps those already finished.
    for (const auto& s : all.GetObject()) {
        std::string name = s.name.GetString();
        SoundSynth::writeOgg(synth.render(s.value, "sounds/" + name), root + "/" + name);
    }
}

}  // namespace

// Exits with 0 on success, 1 when a command or SDL_ttf fails, and 2 on wrong usage.
int main(int argc, char** argv) {
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string args[3];
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The option may stand anywhere among the arguments. As the last argument, with no value
        // after it, it is treated as a positional one; positional arguments after the third are
        // ignored.
        if (a == "--fonts" && i + 1 < argc)
            fonts = argv[++i];
        else if (n < 3)
            args[n++] = a;
    }
    if (n != 3) {
        std::fprintf(
            stderr,
            "usage: assetgen pictures|sheet|font|sounds <description.json> <out-root> [--fonts DIR]\n");
        return 2;
    }
    // Started once for every command, including sounds, before any font can be opened.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", TTF_GetError());
        return 1;
    }
    int rc = 0;
    // Commands report failure by throwing. Catching here turns that into a message and an exit
    // code, and lets control reach TTF_Quit.
    try {
        if (args[0] == "pictures")
            pictures(args[1], args[2], fonts);
        else if (args[0] == "sheet")
            sheet(args[1], args[2], fonts);
        else if (args[0] == "font")
            font(args[1], args[2], fonts);
        else if (args[0] == "sounds")
            sounds(args[1], args[2]);
        else
            throw std::runtime_error("unknown command " + args[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        rc = 1;
    }
    // The builders and the baker are local to the command functions, so they are already destroyed
    // when SDL_ttf shuts down.
    TTF_Quit();
    return rc;
}
