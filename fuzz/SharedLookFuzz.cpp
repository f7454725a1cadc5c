// The shared look reader on arbitrary files: it never crashes, a file it refuses changes nothing
// and says why, and a file it takes holds only a look's own files, in bounds, and is written
// back as a file that reads the same.
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/Look.h"
#include "game/LookFile.h"
#include "game/LookPictures.h"
#include "game/LookShare.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Look look;
    look.digits = {LookDigit{GlyphSetId::ChoiceNumber, '1', {{1}}, "before"}};
    const Look before = look;
    std::string why;
    if (!ParseSharedLook(bytes, look, why)) {
        Check(!why.empty() && look.digits == before.digits && look.pictures.empty());
        return 0;
    }
    Check(look.pictures.size() <= LookPictureTable().size());
    for (const auto& [id, picture] : look.pictures)
        Check(IsLookEntry(std::to_string(id) + ".bmp") && !picture.IsNull());
    Look again;
    Check(ParseSharedLook(FormatSharedLook(look), again, why));
    Check(again.digits == look.digits && again.pictures.size() == look.pictures.size());
    for (const auto& [id, picture] : look.pictures) Check(again.pictures.at(id).pixels == picture.pixels);
    return 0;
}
