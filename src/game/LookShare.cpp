#include "game/LookFile.h"
#include "game/LookFolder.h"
#include "game/LookShare.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "game/LookPictures.h"
#include "imaging/Search.h"
#include "platform/Files.h"

namespace {
// Characters, not string_views: a checked build keeps a string_view constant, a pointer, in
// writable data.
constexpr char Magic[] = "Zentaro look ";
constexpr std::size_t MagicLength = sizeof Magic - 1;
constexpr std::int32_t Version = 1;
constexpr char EndLine[] = "end";
// No line of a name and a size comes near this; a longer one is no such line.
constexpr std::size_t MaxLine = 64;
// Eight digits reach 99999999 at most, which fits the 32-bit size.
constexpr std::size_t MaxSizeDigits = 8;

// A name as a message may show it: printable, and short.
std::string Shown(std::string_view name) {
    std::string shown(name.substr(0, 40));
    for (char& c : shown) {
        // Works byte by byte, so each byte of a non-ASCII character becomes its own question mark.
        // Where char is signed such bytes are negative and the first test catches them; where it
        // is unsigned, the second does.
        if (c < ' ' || c >= 0x7f) c = '?';
    }
    return "\"" + shown + (name.size() > 40 ? "\u2026\"" : "\"");
}

// The line from `at` up to its line end, which `at` then passes; false when none comes soon.
bool NextLine(std::string_view bytes, std::size_t& at, std::string_view& line) {
    // The extra byte leaves room for the line end after a line of 64 characters. The bound also
    // keeps a missing line end from sending the search through picture data. `at` must not lie
    // past the end of the bytes, or substr throws.
    const std::size_t end = bytes.substr(at, MaxLine + 1).find('\n');
    if (end == std::string_view::npos) return false;
    line = bytes.substr(at, end);
    at += end + 1;
    return true;
}

bool IsPath(std::string_view name) {
    return name.find('/') != name.npos || name.find('\0') != name.npos || name == "." || name == "..";
}

// The text of a problem ReadLookFolder tells, without what it then does instead.
std::string Problem(const std::string& told) { return told.substr(0, told.find("; the built-in")); }
}  // namespace

std::string FormatSharedLook(const Look& look) {
    std::string bytes = std::string(Magic) + std::to_string(Version) + "\n";
    // The size counts the contents only, not the line end added after them: 120 bytes of look.txt
    // are written as "look.txt 120", a line end, the 120 bytes and another line end.
    const auto add = [&bytes](const std::string& name, const std::string& contents) {
        bytes += name + " " + std::to_string(contents.size()) + "\n" + contents + "\n";
    };
    add(LookFileName, FormatLookFile(look));
    for (const auto& [id, picture] : look.pictures) {
        const std::string file = BitmapFileBytes(picture);
        // One picture without file bytes gives up the whole look; WriteSharedLook takes the empty
        // result as that failure.
        if (file.empty()) return {};
        add(std::to_string(id) + ".bmp", file);
    }
    return bytes + std::string(EndLine) + "\n";
}

bool ParseSharedLook(std::string_view bytes, Look& look, std::string& why) {
    if (bytes.size() > SharedLookLimit) {
        why = std::to_string(bytes.size()) + " bytes, more than a shared look may be (at most " +
              std::to_string(SharedLookLimit) + ")";
        return false;
    }
    std::size_t at = 0;
    std::string_view line;
    if (!bytes.starts_with(Magic)) {
        why = "not a shared look: it does not start with \"Zentaro look\"";
        return false;
    }
    if (!NextLine(bytes, at, line)) {
        why = "cut short in its first line";
        return false;
    }
    if (line.substr(MagicLength) != std::to_string(Version)) {
        why = "version " + Shown(line.substr(MagicLength)) +
              " of the shared look, where this Zentaro reads version " + std::to_string(Version);
        return false;
    }
    Look read;
    std::set<std::string, std::less<>> names;
    std::string_view lookFile;
    bool ended = false;
    while (at < bytes.size()) {
        if (!NextLine(bytes, at, line)) {
            why = "cut short, or a line longer than a file's name and size";
            return false;
        }
        if (line == EndLine) {
            ended = true;
            break;
        }
        if (const std::size_t most = LookPictureTable().size() + 1; names.size() >= most) {
            why = "more than " + std::to_string(most) + " files, as no look holds";
            return false;
        }
        const std::size_t space = line.rfind(' ');
        const std::string_view name = line.substr(0, space == line.npos ? 0 : space);
        const std::string_view sizeText = space == line.npos ? line : line.substr(space + 1);
        std::uint32_t size = 0;
        const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (space == line.npos || name.empty() || sizeText.empty() || sizeText.size() > MaxSizeDigits ||
            error != std::errc{} || end != sizeText.data() + sizeText.size()) {
            why = "the line " + Shown(line) + " is not \"NAME SIZE\"";
            return false;
        }
        if (IsPath(name)) {
            why = Shown(name) + " is a path, where a shared look holds plain names";
            return false;
        }
        const std::string entry(name);
        if (!IsLookEntry(entry)) {
            why =
                Shown(name) + " is none of a look's files (look.txt, or <id>.bmp of a picture Zentaro reads)";
            return false;
        }
        if (!names.insert(entry).second) {
            why = entry + " comes twice";
            return false;
        }
        const bool text = entry == LookFileName;
        const std::uint64_t limit = text ? LookFileLimit : LookPictureLimit;
        if (size > limit) {
            why = entry + ": " + std::to_string(size) + " bytes, more than " +
                  (text ? "a look file" : "a picture") + " may be (at most " + std::to_string(limit) + ")";
            return false;
        }
        if (bytes.size() - at < size + std::size_t{1}) {
            why = entry + ": cut short";
            return false;
        }
        const std::string_view contents = bytes.substr(at, size);
        at += size;
        if (bytes[at++] != '\n') {
            why = entry + ": its " + std::to_string(size) + " bytes are not followed by a line end";
            return false;
        }
        if (text) {
            lookFile = contents;
            continue;
        }
        const int id = std::stoi(entry);
        Bitmap picture;
        if (const std::string problem = LookPictureProblem(id, contents, size, picture); !problem.empty()) {
            why = entry + ": " + problem;
            return false;
        }
        read.pictures[id] = std::move(picture);
    }
    if (!ended) {
        why = "cut short: no \"end\" line";
        return false;
    }
    if (at != bytes.size()) {
        why = "something follows the \"end\" line";
        return false;
    }
    if (!ParseLookFile(lookFile, read, why)) {
        why = std::string(LookFileName) + ": " + why;
        return false;
    }
    look = std::move(read);
    return true;
}

bool WriteSharedLook(const Look& look, const std::string& file, std::string& why) {
    const std::string bytes = FormatSharedLook(look);
    // What would not be taken back is not shared.
    Look back;
    // Must come before the parse, which would report empty bytes as not being a shared look.
    if (bytes.empty()) {
        why = "a picture of the look has no pixels";
        return false;
    }
    // `back` is thrown away; only the verdict counts. The target file has not been touched yet, so
    // a refusal leaves it alone.
    if (!ParseSharedLook(bytes, back, why)) {
        why = "the look cannot be shared: " + why;
        return false;
    }
    if (!ReplaceFileContents(file, bytes, why)) {
        why = file + ": " + why;
        return false;
    }
    return true;
}

bool ReadSharedLook(const std::string& file, Look& look, std::string& why) {
    // One byte past the bound tells a file too large from one just large enough.
    const FileRead read = ReadRegularFile(file, SharedLookLimit + 1);
    if (!read.ok) {
        // The reasons given here do not name the file; ImportLook puts the name in front.
        why = read.why;
        return false;
    }
    if (read.size > SharedLookLimit) {
        why = std::to_string(read.size) + " bytes, more than a shared look may be (at most " +
              std::to_string(SharedLookLimit) + ")";
        return false;
    }
    return ParseSharedLook(read.bytes, look, why);
}

bool ExportLookFolder(const std::string& folder, const std::string& file, std::string& why) {
    std::error_code error;
    // With an error code passed in, is_directory returns false where it would otherwise throw, so
    // a folder that cannot be examined is refused too.
    if (!std::filesystem::is_directory(folder, error)) {
        why = folder + ": no such look";
        return false;
    }
    if (const std::string refusal = LookFolderRefusal(folder); !refusal.empty()) {
        // Drops the advice about saving, which does not fit an export. When that text is absent,
        // find gives npos and substr keeps the whole reason.
        why = refusal.substr(0, refusal.find("; a look is saved"));
        return false;
    }
    std::vector<std::string> problems;
    const Look look = ReadLookFolder(folder, problems);
    // A single problem stops the export, even though ReadLookFolder still returns a look. Three
    // problems are told as the first one followed by "(and 2 more)".
    if (!problems.empty()) {
        why = Problem(problems.front());
        if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
        return false;
    }
    return WriteSharedLook(look, file, why);
}

bool ImportLook(const std::string& file, const std::string& folder, Look& look, std::string& why) {
    Look read;
    if (!ReadSharedLook(file, read, why)) {
        why = file + ": " + why;
        return false;
    }
    // Reached only when the whole file has been accepted, so a bad file leaves the folder
    // untouched. The caller's look changes last, after the folder is written.
    if (!WriteLookFolder(read, folder, why)) return false;
    look = std::move(read);
    return true;
}
