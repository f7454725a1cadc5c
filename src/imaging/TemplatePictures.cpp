#include "imaging/TemplatePictures.h"

#include <utility>

#include "imaging/Search.h"
#include "platform/Resources.h"

Bitmap BuiltInTemplate(int templateId) { return LoadResourceBitmap(templateId); }

void Sight::UsePictures(std::shared_ptr<const StandInPictures> standIns) {
    // Letting go of the former look may free its pictures, ending references Template returned to
    // them.
    standIns_ = std::move(standIns);
    ++lookGeneration_;
}

const Bitmap& Sight::Template(int templateId) {
    if (standIns_) {
        if (const auto own = standIns_->find(templateId); own != standIns_->end()) return own->second;
    }
    // The built-in pictures never change: each is decoded once.
    const auto kept = templates_.find(templateId);
    if (kept != templates_.end()) return kept->second;
    // A null picture is kept too, so a missing id is tried once; inserting into a map leaves
    // earlier references valid.
    return templates_.emplace(templateId, BuiltInTemplate(templateId)).first->second;
}
