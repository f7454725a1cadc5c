#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/LookInUse.h"

// The look option of the picture commands: `--look NAME|DIR` anywhere among their arguments.

// The arguments without the look option, and its value; false when --look has no value.
bool TakeLookOption(const std::vector<std::string>& args, std::vector<std::string>& rest,
                    std::optional<std::string>& look);
// The look given, or with none given the one chosen last time, made ready for reading; what of it
// cannot be used is said on `err`.
SharedLook LookFor(const std::optional<std::string>& look, std::ostream& err);
