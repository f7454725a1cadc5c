// The look file reader on arbitrary file contents: it never crashes, a file it takes gives
// back what it holds when written and read again, and it holds nothing out of bounds.
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/Look.h"
#include "game/LookFile.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Look look;
    std::string why;
    if (!ParseLookFile(text, look, why)) {
        Check(!why.empty() && look.digits.empty() && look.pictureTaught.empty());
        return 0;
    }
    for (const LookDigit& d : look.digits) {
        Check(IsReaderGlyphSet(d.glyphSet) && d.character >= '0' && d.character <= '9' && !d.taught.empty());
        Check(d.runs.size() <= 128);
    }
    // Pictures are files of their own: with one for each date, the text round-trips.
    for (const auto& [id, when] : look.pictureTaught) look.pictures[id] = Bitmap(1, 1);
    Look again;
    Check(ParseLookFile(FormatLookFile(look), again, why));
    Check(again.digits == look.digits && again.pictureTaught == look.pictureTaught);
    return 0;
}
