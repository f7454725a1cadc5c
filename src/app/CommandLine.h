#pragma once
#include <optional>
#include <string>
#include <vector>

// What the user asked for on the command line (the analyse command is handled
// before this, by its own parser).
struct CommandLine {
    bool help = false;
    bool version = false;
    bool autoPlay = false;  // start AutoPlay once the game is first located
    std::string traceFile;  // empty: no trace
    // The look to read the game with from now on: a name, a folder, or "built-in".
    std::optional<std::string> look;
};

// Parses the arguments after the program's name. False with a reason in `error`
// when an option is unknown or lacks its value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

extern const char UsageText[];
