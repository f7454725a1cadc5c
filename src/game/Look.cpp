#include "game/Look.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <utility>

#include "config/Profile.h"
#include "config/Settings.h"
#include "game/GlyphSets.h"
#include "game/LookPictures.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Files.h"
#include "platform/ProgramPath.h"
#include "platform/Resources.h"

namespace {
constexpr const char* LookFileName = "look.txt";
constexpr const char* LookFileHeader = "# Zentaro look: the pictures are <id>.bmp beside this file.";
// Bounds that no glyph of the readers comes near, so that a damaged file cannot ask for much.
constexpr std::size_t MaxGlyphRows = 128;
constexpr std::size_t MaxRunsPerRow = 256;
constexpr std::int32_t MaxRun = 4096;
constexpr std::size_t MaxDigits = 4096;
constexpr std::size_t MaxWhenLength = 64;
constexpr const char* ChoiceSection = "LOOK";
constexpr const char* ChoiceKey = "Look:";

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool Number(std::string_view text, std::int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

bool ParseRuns(std::string_view text, GlyphRuns& runs) {
    const std::vector<std::string_view> rows = Split(text, '/');
    if (rows.size() > MaxGlyphRows) return false;
    for (const std::string_view row : rows) {
        const std::vector<std::string_view> items = Split(row, ',');
        if (items.size() > MaxRunsPerRow) return false;
        std::vector<std::int32_t> parsed;
        for (const std::string_view item : items) {
            std::int32_t run = 0;
            if (!Number(item, run) || run > MaxRun) return false;
            parsed.push_back(run);
        }
        runs.push_back(std::move(parsed));
    }
    return true;
}

std::string RunsText(const GlyphRuns& runs) {
    std::string text;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r) text += '/';
        for (std::size_t i = 0; i < runs[r].size(); ++i) {
            if (i) text += ',';
            text += std::to_string(runs[r][i]);
        }
    }
    return text;
}

bool ValidWhen(std::string_view when) {
    return !when.empty() && when.size() <= MaxWhenLength &&
           std::all_of(when.begin(), when.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// Why a line cannot be taken, or empty when it was taken into `look`.
std::string TakeLine(std::string_view line, Look& look) {
    std::vector<std::string_view> words;
    for (const std::string_view word : Split(line, ' ')) {
        if (!word.empty()) words.push_back(word);
    }
    if (words.empty()) return {};
    if (words[0] == "picture") {
        std::int32_t id = 0;
        if (words.size() != 3 || !Number(words[1], id) || !ValidWhen(words[2]))
            return "a picture line is \"picture ID WHEN\"";
        if (!FindLookPicture(id))
            return "picture " + std::string(words[1]) + " is none the reader searches for";
        look.pictureTaught[id] = std::string(words[2]);
        return {};
    }
    if (words[0] == "digit") {
        LookDigit digit;
        if (words.size() != 5 || !Number(words[1], digit.glyphSet) || words[2].size() != 1 ||
            !ValidWhen(words[3]))
            return "a digit line is \"digit SET CHARACTER WHEN RUNS\"";
        if (!IsReaderGlyphSet(digit.glyphSet))
            return "glyph set " + std::string(words[1]) + " is no reader's";
        digit.character = words[2][0];
        if (digit.character < '0' || digit.character > '9') return "a digit is 0 to 9";
        if (!ParseRuns(words[4], digit.runs)) return "the runs are not rows of numbers";
        if (look.digits.size() >= MaxDigits) return "more digits than any look needs";
        digit.taught = std::string(words[3]);
        look.digits.push_back(std::move(digit));
        return {};
    }
    std::string word(words[0].substr(0, 20));
    for (char& c : word) {
        if (c <= ' ' || c >= 0x7f) c = '?';
    }
    return "\"" + word + "\" is neither picture nor digit";
}

// Whether something is at `path`; what cannot be looked at is there, for its reading to name why.
bool Present(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

Look& ActiveLook() {
    static Look look;
    return look;
}
}  // namespace

bool IsLookEntry(const std::string& name) {
    if (name == LookFileName) return true;
    const std::size_t dot = name.size() > 4 ? name.size() - 4 : 0;
    std::int32_t id = 0;
    return dot && name.compare(dot, 4, ".bmp") == 0 && Number(std::string_view(name).substr(0, dot), id) &&
           std::to_string(id) == name.substr(0, dot) && FindLookPicture(id);
}

std::string LookPictureProblem(int id, std::string_view bytes, std::uint64_t size, Bitmap& picture) {
    const Bitmap builtIn = BuiltInTemplate(id);
    if (size <= LookPictureLimit)
        picture = DecodeBmp(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (size > LookPictureLimit || picture.IsNull())
        return "not an uncompressed 24-bit BMP picture, or cut short";
    if (picture.width != builtIn.width || picture.height != builtIn.height)
        return std::to_string(picture.width) + " × " + std::to_string(picture.height) + " pixels, where " +
               std::to_string(builtIn.width) + " × " + std::to_string(builtIn.height) + " are needed";
    return {};
}

std::string TeachingTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool IsReaderGlyphSet(std::int32_t glyphSet) {
    return glyphSet == 2001 || glyphSet == 2003 || glyphSet == 2004 || glyphSet == 2005;
}

std::string FormatLookFile(const Look& look) {
    std::ostringstream text;
    text << LookFileHeader << '\n';
    for (const auto& [id, when] : look.pictureTaught) {
        if (look.pictures.count(id)) text << "picture " << id << ' ' << when << '\n';
    }
    for (const LookDigit& d : look.digits)
        text << "digit " << d.glyphSet << ' ' << d.character << ' ' << d.taught << ' ' << RunsText(d.runs)
             << '\n';
    return text.str();
}

bool ParseLookFile(std::string_view text, Look& look, std::string& why) {
    Look read = look;
    read.digits.clear();
    read.pictureTaught.clear();
    std::size_t number = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string problem = TakeLine(line, read);
        if (!problem.empty()) {
            why = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    look.digits = std::move(read.digits);
    look.pictureTaught = std::move(read.pictureTaught);
    return true;
}

Look ReadLookFolder(const std::string& folder, std::vector<std::string>& problems) {
    Look look;
    const auto useBuiltIn = [&](const std::string& problem) {
        problems.push_back(folder + ": " + problem + "; the built-in look is used");
        return look;
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (status.type() == std::filesystem::file_type::not_found) return useBuiltIn("no such folder");
    if (error) return useBuiltIn(error.message());
    if (!std::filesystem::is_directory(status)) return useBuiltIn("not a folder");
    // A folder that can be read but not searched shows names whose files cannot be opened.
    if (!std::filesystem::exists(PathInFolder(folder, "."), error) && error)
        return useBuiltIn("the folder cannot be searched: " + error.message());
    for (const LookPicture& entry : LookPictureTable()) {
        const std::string path = PathInFolder(folder, std::to_string(entry.id) + ".bmp");
        if (!Present(path)) continue;
        const FileRead read = ReadRegularFile(path, LookPictureLimit);
        Bitmap picture;
        const std::string problem =
            read.ok ? LookPictureProblem(entry.id, read.bytes, read.size, picture) : read.why;
        if (!problem.empty()) {
            problems.push_back(path + ": " + problem + "; the built-in picture is used");
            continue;
        }
        look.pictures[entry.id] = std::move(picture);
    }
    const std::string file = PathInFolder(folder, LookFileName);
    if (Present(file)) {
        const FileRead read = ReadRegularFile(file, LookFileLimit);
        std::string why;
        if (!read.ok) {
            problems.push_back(file + ": " + read.why + "; the built-in digits are used");
        } else if (read.size > LookFileLimit) {
            problems.push_back(file + ": larger than a look file can be; the built-in digits are used");
        } else if (!ParseLookFile(read.bytes, look, why)) {
            problems.push_back(file + ": " + why + "; the built-in digits are used");
        }
    }
    return look;
}

std::string LookFolderRefusal(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) return folder + ": " + error.message();
    if (fs::is_symlink(status)) return folder + " is a symbolic link; a look is saved in a folder of its own";
    if (!fs::is_directory(status)) return folder + " is not a folder";
    std::vector<std::string> others;
    bool lookFile = false;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!IsLookEntry(name)) {
            others.push_back(name);
        } else if (fs::is_directory(entry->symlink_status(error))) {
            return entry->path().string() + " is a folder, where a look keeps a file of its own";
        }
        lookFile = lookFile || name == LookFileName;
    }
    if (error) return folder + ": " + error.message();
    if (lookFile || others.empty()) return {};
    std::sort(others.begin(), others.end());
    const std::size_t more = others.size() - 1;
    return folder + " is neither empty nor a look: it holds \"" + others.front() + "\"" +
           (more ? " and " + std::to_string(more) + " more" : std::string()) + " and no " + LookFileName +
           "; a look is saved in a new or empty folder, or over a look";
}

bool WriteLookFolder(const Look& look, const std::string& named, std::string& why) {
    // "mine/" is the folder mine, whose new contents are made beside it, not in it.
    std::string folder = named;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    why = LookFolderRefusal(folder);
    if (!why.empty()) return false;
    const std::string fresh = MakeFolderBeside(folder, why);
    if (fresh.empty()) return false;
    bool ok = true;
    for (const auto& [id, picture] : look.pictures) {
        const std::string bytes = BitmapFileBytes(picture);
        const std::string path = PathInFolder(fresh, std::to_string(id) + ".bmp");
        if (bytes.empty() || !ReplaceFileContents(path, bytes, why)) {
            if (why.empty()) why = path + ": the picture could not be written";
            ok = false;
            break;
        }
    }
    if (ok) ok = ReplaceFileContents(PathInFolder(fresh, LookFileName), FormatLookFile(look), why);
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove_all(fresh, ignored);
        return false;
    }
    return ReplaceFolder(fresh, folder, IsLookEntry, why);
}

std::string LooksFolder() { return PathInFolder(UserDataDirectory(), "looks"); }

std::string LookFolderOf(const std::string& nameOrFolder) {
    if (nameOrFolder.empty() || nameOrFolder == "built-in") return {};
    const bool plainName =
        nameOrFolder.find('/') == std::string::npos && nameOrFolder != "." && nameOrFolder != "..";
    return plainName ? PathInFolder(LooksFolder(), nameOrFolder) : nameOrFolder;
}

void UseLook(const Look& look) {
    ActiveLook() = look;
    UseTemplatePictures(look.pictures);
    std::map<std::int32_t, std::vector<GlyphModel>> models;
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
        choice = std::filesystem::absolute(choice, error).lexically_normal().string();
    }
    UseLook(folder.empty() ? Look{} : ReadLookFolder(folder, problems));
    if (named && remember && (folder.empty() || std::filesystem::is_directory(folder, error)))
        SaveLookChoice(choice);
    return choice;
}
