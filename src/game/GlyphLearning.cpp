// The learning aid: glyphs that match no model are saved once and their model logged.
#include <filesystem>
#include <set>
#include <string>

#include "game/GlyphCode.h"
#include "game/TextRecog.h"
#include "imaging/Search.h"
#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"

namespace {
// The glyphs saved so far, numbered in the order they were saved. One for the process, not for a
// reading: every reading saves into the same folder, and two readings numbering their own would
// write over each other's files and save the same glyph twice.
struct LearnedGlyphs {
    std::int32_t count = 0;
    std::set<std::uint32_t> checksums;
};
LearnedGlyphs Learned;

// ",<runs of row 0>,0,<runs of row 1>,0,...,0,-1" as the table takes it, once -1 becomes the character.
std::string ModelText(const GlyphRuns& code) {
    std::string text = ",";
    for (std::size_t r = 0; r < code.size(); ++r) {
        for (const std::int32_t run : code[r]) text += std::to_string(run) + ",";
        text += r + 1 < code.size() ? "0," : "0,-1";
    }
    return text;
}
}  // namespace

std::string LearningPrefix() {
    return PathInFolder(PathInFolder(WritableProgramFolder(UserDataDirectory()), "unknown"), "new_lett_");
}

void TextRecog::LearnGlyph(const Bitmap& glyph, COLORREF paper, const std::string& prefix) {
    ++Learned.count;
    const std::string fileName = prefix + std::to_string(Learned.count) + ".bmp";
    std::uint32_t checksum = 0;
    BitmapChecksum(glyph, checksum);
    if (!Learned.checksums.insert(checksum).second) {
        --Learned.count;
        return;
    }
    // The folder may not exist yet on a fresh install.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    SaveBitmapFile(glyph, fileName);
    DebugLog("case 0x%x: return 'new lett %d' ; %s", checksum, Learned.count,
             ModelText(CodeGlyph(glyph, paper)).c_str());
}
