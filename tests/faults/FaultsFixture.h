#pragma once

#include <functional>
#include <string>
#include <vector>

class QZUserDefault;

// Runs the built game headless from data folders of its own, in the test output.
namespace faults {

std::string outputPath(const std::string& name);
std::string freshFolder(const std::string& name);  // emptied, ends with '/'
void copyFolder(const std::string& from, const std::string& to);
std::string readFile(const std::string& path);
std::string writeScript(const std::string& name, const std::string& script);
// A copy of the built asset tree made of links to its files, which a test may then remove or replace
// one by one without touching the build's own tree.
std::string mirrorAssets(const std::string& name);

struct GameRun {
    bool exited = false;  // ended by itself (else by a signal)
    int code = -1;        // its exit code, or the signal that ended it
    std::string log;
};

struct RunOptions {
    std::string data;    // the data folder
    std::string script;  // a script file, or none
    std::string assets;  // another asset tree, or the built one
    int frames = 0;
    std::string env;      // "NAME=value ..." before the command
    std::string logName;  // the log's file name in the test output
};
std::string commandOf(const RunOptions& options);
GameRun runGame(const RunOptions& options);
// Runs them at most `parallel` at a time; the results in their order.
std::vector<GameRun> runGames(const std::vector<RunOptions>& runs, int parallel);

}  // namespace faults
