#pragma once
#include <memory>

#include "game/GlyphSets.h"
#include "game/Look.h"
#include "imaging/TemplatePictures.h"

// A look as a reading uses it: what the look holds, with its pictures and glyph models made ready
// once. It never changes once made, so every reading given it shares it; putting another look in
// use is giving a reading another one.
class LookInUse {
public:
    explicit LookInUse(Look look);

    const Look& Source() const { return look_; }
    const std::shared_ptr<const StandInPictures>& Pictures() const { return pictures_; }
    const GlyphBook& Glyphs() const { return glyphs_; }

private:
    Look look_;
    std::shared_ptr<const StandInPictures> pictures_;
    GlyphBook glyphs_;
};

using SharedLook = std::shared_ptr<const LookInUse>;

// A look made ready for reading; an empty look is the built-in look.
SharedLook MakeLookInUse(Look look);
