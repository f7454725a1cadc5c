#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/Look.h"

// The look the player chose, as the settings file remembers it.

// The look the player chose last time ([LOOK] Look: in the settings file); empty for the built-in.
std::string LoadLookChoice();
bool SaveLookChoice(const std::string& nameOrFolder);

struct ChosenLook {
    // The name or folder of the look ("" for the built-in).
    std::string choice;
    Look look;
};

// Reads the look named, or with none named the one chosen last time; what of it cannot be used
// goes to `problems`. With `remember`, a look named is chosen for later starts too (a folder by
// its full path), unless its folder is missing.
ChosenLook ReadChosenLook(const std::optional<std::string>& named, bool remember,
                          std::vector<std::string>& problems);
