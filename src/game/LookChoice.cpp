/*
 * Resolves a named or remembered choice to a folder, reads the look there, and only then may store
 * the choice for later starts.
 */
#include "game/LookChoice.h"

#include <filesystem>
#include <utility>

#include "config/Profile.h"
#include "config/Settings.h"
#include "game/LookFolder.h"

namespace {
constexpr const char* ChoiceSection = "LOOK";
constexpr const char* ChoiceKey = "Look:";
}  // namespace

std::string LoadLookChoice() { return CConfig().GetString(ChoiceSection, ChoiceKey, ""); }

bool SaveLookChoice(const std::string& nameOrFolder) {
    return WriteProfileString(SettingsFilePath(), ChoiceSection, ChoiceKey, nameOrFolder);
}

ChosenLook ReadChosenLook(const std::optional<std::string>& named, bool remember,
                          std::vector<std::string>& problems) {
    std::string choice = named ? *named : LoadLookChoice();
    const std::string folder = LookFolderOf(choice);
    std::error_code error;
    if (folder.empty()) {
        // "built-in" gives no folder either, so both spellings become "".
        choice.clear();
    } else if (choice.find('/') != std::string::npos) {
        // Made absolute, "./mine" still finds its folder when a later start has another working
        // folder.
        choice = std::filesystem::absolute(choice, error).lexically_normal().string();
    }
    Look look = folder.empty() ? Look{} : ReadLookFolder(folder, problems);
    // A remembered choice is not written back; a named built-in look is, as "".
    if (named && remember && (folder.empty() || std::filesystem::is_directory(folder, error)))
        SaveLookChoice(choice);
    return {choice, std::move(look)};
}
