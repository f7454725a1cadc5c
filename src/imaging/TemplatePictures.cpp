#include "imaging/TemplatePictures.h"

#include <cstdint>
#include <utility>

#include "imaging/Search.h"
#include "platform/Resources.h"

namespace {
struct LookPictures {
    std::map<int, Bitmap> pictures;
    std::uint64_t generation = 1;
};

LookPictures& StandIns() {
    static LookPictures standIns;
    return standIns;
}
}  // namespace

void UseTemplatePictures(std::map<int, Bitmap> pictures) {
    StandIns().pictures = std::move(pictures);
    ++StandIns().generation;
}

std::uint64_t LookGeneration() { return StandIns().generation; }

Bitmap BuiltInTemplate(int templateId) { return LoadResourceBitmap(templateId); }

Bitmap LoadTemplate(int templateId) {
    const auto& standIns = StandIns().pictures;
    if (const auto found = standIns.find(templateId); found != standIns.end()) return found->second;
    return BuiltInTemplate(templateId);
}
