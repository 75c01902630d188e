#pragma once

#include <string>

// Where the game data's files are: tables and shipped level files under the resource root (read
// from the root itself, search paths are not consulted), and the level files the editor writes,
// which go to the data folder and are read from there first.

std::string resourceFilePath(const std::string& relative);  // resource root + relative
std::string savedFilePath(const std::string& relative);     // data folder + relative

// The whole text of a table under the resource root; empty (and one log line) when it is missing.
std::string readResourceText(const std::string& relative);
