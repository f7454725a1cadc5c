/*
 * Takes the look option out of a command's arguments and turns its value, or its absence, into a
 * look ready for reading.
 */
#include "app/analyse/LookOption.h"

#include <utility>

#include "game/Look.h"
#include "game/LookChoice.h"

bool TakeLookOption(const std::vector<std::string>& args, std::vector<std::string>& rest,
                    std::optional<std::string>& look) {
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--look") {
            rest.push_back(args[i]);
            continue;
        }
        // A missing or empty value stops the scan with `rest` only partly filled; when the option
        // is repeated, the last value stays.
        if (i + 1 >= args.size() || args[i + 1].empty()) return false;
        look = args[++i];
    }
    return true;
}

SharedLook LookFor(const std::optional<std::string>& look, std::ostream& err) {
    std::vector<std::string> problems;
    ChosenLook chosen = ReadChosenLook(look, false, problems);
    for (const std::string& problem : problems) err << "zentaro: " << problem << '\n';
    return MakeLookInUse(std::move(chosen.look));
}
