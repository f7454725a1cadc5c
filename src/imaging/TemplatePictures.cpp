#include "imaging/TemplatePictures.h"

#include <utility>

#include "imaging/Search.h"
#include "platform/Resources.h"

namespace {
std::map<int, Bitmap>& StandIns() {
    static std::map<int, Bitmap> pictures;
    return pictures;
}
}  // namespace

void UseTemplatePictures(std::map<int, Bitmap> pictures) { StandIns() = std::move(pictures); }

Bitmap BuiltInTemplate(int templateId) { return LoadResourceBitmap(templateId); }

Bitmap LoadTemplate(int templateId) {
    const auto& standIns = StandIns();
    if (const auto found = standIns.find(templateId); found != standIns.end()) return found->second;
    return BuiltInTemplate(templateId);
}
