#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The look option of the picture commands: `--look NAME|DIR` anywhere among their arguments.

// The arguments without the look option, and its value; false when --look has no value.
bool TakeLookOption(const std::vector<std::string>& args, std::vector<std::string>& rest,
                    std::optional<std::string>& look);
// Reads with the look given, or with none given the one chosen last time, for this run only;
// what of it cannot be used is said on `err`.
void UseLookFor(const std::optional<std::string>& look, std::ostream& err);
