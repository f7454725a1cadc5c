#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/Look.h"

// The look in use, and the one the player chose, as the settings file remembers it.

// The look the reading uses from now on: its pictures and digits stand in for the built-in ones.
// An empty look is the built-in look.
void UseLook(const Look& look);
const Look& LookInUse();

// Uses a look for as long as it lives, then the one used before.
class LookScope {
public:
    explicit LookScope(const Look& look) : previous_(LookInUse()) { UseLook(look); }
    ~LookScope() { UseLook(previous_); }
    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;

private:
    Look previous_;
};

// The look the player chose last time ([LOOK] Look: in the settings file); empty for the built-in.
std::string LoadLookChoice();
bool SaveLookChoice(const std::string& nameOrFolder);

// Reads and uses the look named, or with none named the one chosen last time; what of it cannot
// be used goes to `problems`. With `remember`, a look named is chosen for later starts too (a
// folder by its full path), unless its folder is missing. Answers the name or folder of the look
// now used ("" for the built-in).
std::string UseChosenLook(const std::optional<std::string>& named, bool remember,
                          std::vector<std::string>& problems);
