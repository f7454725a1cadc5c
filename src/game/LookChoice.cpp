/*
 * Switches the reading to a look and keeps the player's choice in the settings file. UseChosenLook
 * resolves a name to a folder, reads it and passes the result to UseLook, which updates three
 * things together: the look held here, the template pictures and the glyph models. They stay in
 * step as long as changes go through UseLook.
 */
#include "game/LookChoice.h"

#include <filesystem>
#include <map>

#include "config/Profile.h"
#include "config/Settings.h"
#include "game/GlyphSets.h"
#include "game/LookFolder.h"
#include "imaging/TemplatePictures.h"

namespace {
constexpr const char* ChoiceSection = "LOOK";
constexpr const char* ChoiceKey = "Look:";

Look& ActiveLook() {
    static Look look;
    return look;
}
}  // namespace

void UseLook(const Look& look) {
    ActiveLook() = look;
    UseTemplatePictures(look.pictures);
    std::map<std::int32_t, std::vector<GlyphModel>> models;
    // Digits are grouped by set in the order the look holds them, and that order decides between
    // models of equal score.
    for (const LookDigit& d : look.digits) models[d.glyphSet].push_back(GlyphModel{d.runs, d.character});
    UseGlyphModels(models);
}

const Look& LookInUse() { return ActiveLook(); }

std::string LoadLookChoice() { return CConfig().GetString(ChoiceSection, ChoiceKey, ""); }

bool SaveLookChoice(const std::string& nameOrFolder) {
    return WriteProfileString(SettingsFilePath(), ChoiceSection, ChoiceKey, nameOrFolder);
}

std::string UseChosenLook(const std::optional<std::string>& named, bool remember,
                          std::vector<std::string>& problems) {
    std::string choice = named ? *named : LoadLookChoice();
    const std::string folder = LookFolderOf(choice);
    std::error_code error;
    if (folder.empty()) {
        choice.clear();
    } else if (choice.find('/') != std::string::npos) {
        // A relative folder is made absolute so that the remembered choice still fits when a later
        // start has another working folder.
        choice = std::filesystem::absolute(choice, error).lexically_normal().string();
    }
    UseLook(folder.empty() ? Look{} : ReadLookFolder(folder, problems));
    // Choosing the built-in look saves an empty choice, which replaces the one remembered before.
    if (named && remember && (folder.empty() || std::filesystem::is_directory(folder, error)))
        SaveLookChoice(choice);
    return choice;
}
