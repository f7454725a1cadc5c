/*
 * Reads and writes looks as folders and finds a folder from a look's name. Reading is lenient:
 * each picture and the look file are judged separately, and a bad one adds a message while the
 * rest is kept. Writing is strict: WriteLookFolder asks LookFolderRefusal first, builds the
 * complete look in a fresh folder beside the target and swaps it in at the end, so a failure while
 * building leaves the target untouched.
 */
#include "game/LookFolder.h"

#include <filesystem>

#include "game/LookFile.h"
#include "game/LookPictures.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Files.h"
#include "platform/ProgramPath.h"
#include "platform/Resources.h"

namespace {
// Whether something is at `path`; what cannot be looked at is there, for its reading to name why.
bool Present(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a missing file counts as present and gets
    // a message instead of being skipped silently.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}
}  // namespace

Look ReadLookFolder(const std::string& folder, std::vector<std::string>& problems) {
    Look look;
    // Used before anything has been loaded, so the look it returns is still empty, which means the
    // built-in one.
    const auto useBuiltIn = [&](const std::string& problem) {
        problems.push_back(folder + ": " + problem + "; the built-in look is used");
        return look;
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    // Tested before `error`, because a missing folder can set that as well and would then get the
    // general message.
    if (status.type() == std::filesystem::file_type::not_found) return useBuiltIn("no such folder");
    if (error) return useBuiltIn(error.message());
    if (!std::filesystem::is_directory(status)) return useBuiltIn("not a folder");
    // A folder that can be read but not searched shows names whose files cannot be opened.
    if (!std::filesystem::exists(PathInFolder(folder, "."), error) && error)
        return useBuiltIn("the folder cannot be searched: " + error.message());
    // Goes by the table of known pictures rather than by the folder's contents, so other files
    // there are ignored without a message.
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
        // Reached only when the problem text is empty; a picture of the wrong size is decoded too,
        // but must not get into the look.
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
            // A refused look file costs the digits and dates only; the pictures read above stay in
            // the look.
            problems.push_back(file + ": " + why + "; the built-in digits are used");
        }
    }
    return look;
}

std::string LookFolderRefusal(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Looks at the link itself, so a linked folder is refused for saving, although ReadLookFolder
    // follows links and can read one.
    const fs::file_status status = fs::symlink_status(folder, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) return folder + ": " + error.message();
    if (fs::is_symlink(status)) return folder + " is a symbolic link; a look is saved in a folder of its own";
    if (!fs::is_directory(status)) return folder + " is not a folder";
    std::vector<std::string> others;
    bool lookFile = false;
    // A failed step also ends the loop, which is why `error` is checked again before the result is
    // judged.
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
    // look.txt marks the folder as a look even with other files in it. Without it, a single
    // foreign name is enough to refuse: 3.bmp beside notes.txt is taken for the player's own
    // folder.
    if (lookFile || others.empty()) return {};
    // The order of a directory listing is unspecified; sorting makes the message name the same
    // file each time. `others` is not empty here, so the subtraction below cannot wrap.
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
    // An empty answer also clears `why`, which the picture loop below relies on to see whether a
    // failed call gave a reason.
    why = LookFolderRefusal(folder);
    if (!why.empty()) return false;
    const std::string fresh = MakeFolderBeside(folder, why);
    if (fresh.empty()) return false;
    bool ok = true;
    for (const auto& [id, picture] : look.pictures) {
        const std::string bytes = BitmapFileBytes(picture);
        const std::string path = PathInFolder(fresh, std::to_string(id) + ".bmp");
        if (bytes.empty() || !ReplaceFileContents(path, bytes, why)) {
            // A picture that yields no bytes fails without a call that could fill `why`, so a
            // message is supplied here.
            if (why.empty()) why = path + ": the picture could not be written";
            ok = false;
            break;
        }
    }
    if (ok) ok = ReplaceFileContents(PathInFolder(fresh, LookFileName), FormatLookFile(look), why);
    // The half-written fresh folder is removed. An error in doing so is ignored, so that `why`
    // keeps the first cause.
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove_all(fresh, ignored);
        return false;
    }
    // IsLookEntry is passed along so that the swap can tell the look's own files from whatever
    // else the old folder holds.
    return ReplaceFolder(fresh, folder, IsLookEntry, why);
}

std::string LooksFolder() { return PathInFolder(UserDataDirectory(), "looks"); }

std::string LookFolderOf(const std::string& nameOrFolder) {
    if (nameOrFolder.empty() || nameOrFolder == "built-in") return {};
    // "mine" leads to mine inside LooksFolder(), while "./mine" is used as it stands. "." and ".."
    // contain no slash, but as names they would point at the looks folder itself or its parent, so
    // they count as paths.
    const bool plainName =
        nameOrFolder.find('/') == std::string::npos && nameOrFolder != "." && nameOrFolder != "..";
    return plainName ? PathInFolder(LooksFolder(), nameOrFolder) : nameOrFolder;
}
