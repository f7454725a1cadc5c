#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GlyphCode.h"
#include "platform/Bitmap.h"

// A look is what the reading compares the screen with: the game's reference pictures and the
// glyph models of the four number readers. The built-in look is the program's own; a user look
// holds any part of it, taught from the player's own screen, and the built-in look stands in for
// the rest. A look changes pictures and glyph models only, never a place, tolerance, colour or
// threshold of the reading.
//
// A user look is a folder:
//   <id>.bmp    one picture the reader searches for (see LookPictures.h), a 24-bit BMP exactly the
//               size of the built-in picture of that id
//   look.txt    the glyph models and when each part was taught, one line each:
//                 picture ID WHEN
//                 digit SET CHARACTER WHEN RUNS
//               WHEN is a date and time without spaces (2026-12-13T10:02:40); RUNS is the glyph
//               row by row from the top, each row the lengths of its alternating paper and ink runs
//               (paper first, 0 when the row starts with ink) joined by commas, the rows by '/'.
//               Empty lines and lines starting with '#' are skipped.

// One taught glyph model of a number reader's set.
struct LookDigit {
    std::int32_t glyphSet = 0;
    char character = '0';
    GlyphRuns runs;
    std::string taught;
    friend bool operator==(const LookDigit&, const LookDigit&) = default;
};

// The local date and time now, as the look file keeps when something was taught.
std::string TeachingTime();

struct Look {
    std::map<int, Bitmap> pictures;
    std::map<int, std::string> pictureTaught;
    std::vector<LookDigit> digits;
    bool Empty() const { return pictures.empty() && digits.empty(); }
};

// The glyph sets of the four number readers, the only sets a look holds digits of.
bool IsReaderGlyphSet(std::int32_t glyphSet);

// The look file's text for a look.
std::string FormatLookFile(const Look& look);
// Reads a look file's text into `look` (digits and dates; pictures are files of their own). A
// file with any line it cannot take is refused whole: false, `look` unchanged, and `why` names
// the line and what is wrong with it.
bool ParseLookFile(std::string_view text, Look& look, std::string& why);

// The names of a look's own files: look.txt, and <id>.bmp of a picture the reader searches for.
bool IsLookEntry(const std::string& name);
// The most a look's own files may hold: its look file, and each picture's BMP.
constexpr std::uint64_t LookFileLimit = 1u << 20;
// The largest picture of a look is 61 × 13 pixels; no BMP of one comes near this.
constexpr std::uint64_t LookPictureLimit = 64u << 10;
// Why the file of picture `id` (`bytes`, of a file `size` bytes long) cannot be used, or empty
// with the picture in `picture`: a 24-bit BMP exactly the size of the built-in picture.
std::string LookPictureProblem(int id, std::string_view bytes, std::uint64_t size, Bitmap& picture);

// Reads a look folder. What cannot be used (a missing or unreadable folder, a picture that is no
// BMP, is cut short or has the wrong size, a look file that cannot be read) is left out, and for
// each a message naming the file goes to `problems`; the built-in look stands in for it.
Look ReadLookFolder(const std::string& folder, std::vector<std::string>& problems);
// Why no look may be saved in `folder`, or empty when one may: when it is missing, empty or a look
// already (it holds look.txt, or nothing but pictures <id>.bmp). Any other folder is the player's.
std::string LookFolderRefusal(const std::string& folder);
// Writes the look as the folder, replacing its own files (the look file and its pictures) in one
// step; whatever else the folder holds stays where it is. A folder LookFolderRefusal refuses is
// left alone. On failure the previous folder stays whole and `why` says what went wrong.
bool WriteLookFolder(const Look& look, const std::string& folder, std::string& why);

// Where the user's looks are kept: "looks" in the user's data folder.
std::string LooksFolder();
// The folder of a look named by the player: a name alone is a folder of LooksFolder(), anything
// with a '/' a folder of its own (relative to the working folder). Empty for the built-in look
// ("" or "built-in").
std::string LookFolderOf(const std::string& nameOrFolder);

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
