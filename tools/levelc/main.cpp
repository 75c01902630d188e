// levelc: compiles a level source into the level file the game reads.
//   levelc <source.level> <output.pb>
// The source's id must match the number in its file name (level00012.level holds id 12).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "LevelSource.h"

namespace {

int fileNumber(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    int id = -1;
    if (std::sscanf(name.c_str(), "level%d", &id) != 1) return -1;
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: levelc <source.level> <output.pb>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    bubble::level_info level;
    std::string error;
    if (!LevelSource::parse(text.str(), level, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    if (fileNumber(argv[1]) != level.id()) {
        std::cerr << argv[1] << ": id " << level.id() << " does not match the file name\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out || !level.SerializeToOstream(&out)) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
