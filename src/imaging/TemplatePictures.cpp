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

const Bitmap& Sight::Template(int templateId) {
    // The look's pictures change only with the look: decoded once for each look put in use.
    if (templatesGeneration_ != LookGeneration()) {
        // This ends references handed out earlier, so none may be kept across a change of look.
        templates_.clear();
        templatesGeneration_ = LookGeneration();
    }
    const auto kept = templates_.find(templateId);
    if (kept != templates_.end()) return kept->second;
    // A null picture is kept too.
    return templates_.emplace(templateId, LoadTemplate(templateId)).first->second;
}

Bitmap LoadTemplate(int templateId) {
    const auto& standIns = StandIns().pictures;
    if (const auto found = standIns.find(templateId); found != standIns.end()) return found->second;
    return BuiltInTemplate(templateId);
}
