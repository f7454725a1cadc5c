#include "game/GameScreen.h"

#include <cmath>
#include <utility>

#include "discovery/GameLocation.h"
#include "game/Board.h"
#include "game/BoardReading.h"
#include "game/ElementDetectors.h"
#include "game/ScreenElements.h"
#include "game/ScreenState.h"
#include "imaging/Search.h"

GameScreen::GameScreen(Desktop& desktop, EventLoop& loop, SharedLook look) : sight(desktop), locator(sight, loop) {
    UseLook(std::move(look));
}

GameScreen::~GameScreen() = default;

void GameScreen::UseLook(SharedLook look) {
    look_ = look ? std::move(look) : MakeLookInUse(Look{});
    sight.UsePictures(look_->Pictures());
    textRecog.glyphs = &look_->Glyphs();
}

bool GameScreen::HasWindow() const { return gameWindow != NoWindow; }

DeviceScale GameScreen::ReadScale() const {
    const DeviceScale now = sight.ScaleOf(gameWindow);
    if (IsLocated()) return now;
    // The sweeps try other scales in turn: only the one the game was last found at counts.
    const ScaleSearchState& search = locator.scaleSearch;
    // The located scale belongs to one window; for another window 1 is assumed.
    const double found = search.window == gameWindow ? search.located : 1.0;
    // With the game last located at 1.5, a sweep reading at 1.25 gives the default scale here, and
    // one within 0.001 of 1.5 gives its own.
    return std::abs(now.factor - found) < 1e-3 ? now : DeviceScale{};
}

// An origin with either coordinate at 0 counts as not located.
bool GameScreen::IsLocated() const { return gameWindow != NoWindow && origin.x != 0 && origin.y != 0; }

bool GameScreen::IsGameForeground() const { return IsLocated() && TheDesktop().IsForeground(gameWindow); }

void GameScreen::ActivateGame() { TheDesktop().Activate(gameWindow); }

void GameScreen::SetupRects() {
    for (std::size_t i = 0; i < ScreenElementCount; ++i) {
        const ElementSpec& spec = ElementSpecOf(ElementAt(i));
        if (spec.hasDetector) elementRects[i] = RectAround(origin, spec.offsets);
    }
}

char GameScreen::DetectElement(ScreenElement element) {
    if (Index(element) >= ScreenElementCount) return ElementMissing;
    return DetectScreenElement(sight, gameWindow, origin, element, elementRects[Index(element)])
               ? ElementFound
               : ElementMissing;
}

void GameScreen::DetectInto(ScreenSignature& signature, ScreenElement element) {
    signature[Index(element)] = DetectElement(element);
}

bool GameScreen::FindGame() {
    // The leading :: calls discovery's function; without it the name would mean this member.
    return ::FindGame(
        locator, gameWindow, origin, [this] { SetupRects(); }, run.autoPlayOn);
}

ScreenSignature GameScreen::BuildSignature() {
    if (!FindGame()) return BlankSignature;
    if (state.keptSignature.empty()) state.keptSignature = BlankSignature;
    if (TheDesktop().PrimaryButtonHeld()) return state.keptSignature;

    const ScreenSignature signature = ReadScreen();
    if (Kind() == ScreenKind::Board) {
        for (const mainType& record : state.currentReading) {
            if (record.layoutNumber != 0 && !record.markerPoints.empty()) state.fastPace = true;
        }
        CaptureBoardPicture(RectAround(origin, BoardPictureOffsets));
    } else {
        state.fastPace = false;
    }
    SnapshotElements(signature);
    state.keptSignature = signature;
    return signature;
}

ScreenSignature GameScreen::ReadScreen() {
    ScreenReading& last = state.lastReading;
    if (last.snapshotVersion == sight.SnapshotVersion() && last.lookGeneration == sight.LookGeneration() &&
        last.window == gameWindow && last.screenKind == Kind() && last.origin == origin &&
        last.rectsBefore == elementRects) {
        state.currentReading = last.reading;
        elementRects = last.rectsAfter;
        // Only the board's reading leaves the number readers set.
        if (Kind() == ScreenKind::Board)
            textRecog.Init(last.readerWindow, last.readerOrigin.x, last.readerOrigin.y, last.readerGlyphSet);
        return last.signature;
    }
    last = ScreenReading{};
    last.rectsBefore = elementRects;

    ScreenSignature signature = BlankSignature;
    if (Kind() == ScreenKind::Board) {
        for (const ScreenElement element :
             {ScreenElement::Ok, ScreenElement::Save, ScreenElement::BlueMark, ScreenElement::Yes})
            DetectInto(signature, element);
        ReadBoard();
    } else {
        state.currentReading.clear();
    }
    switch (Kind()) {
    case ScreenKind::Bonus:
        DetectInto(signature, ScreenElement::BonusCard);
        if (signature[Index(ScreenElement::BonusCard)] != ElementFound)
            DetectInto(signature, ScreenElement::Menu);
        break;
    case ScreenKind::Question:
        DetectInto(signature, ScreenElement::NewGame);
        DetectInto(signature, ScreenElement::Yes);
        break;
    case ScreenKind::EndOfGame: DetectInto(signature, ScreenElement::PlayButton); break;
    case ScreenKind::Start: DetectInto(signature, ScreenElement::StartTile); break;
    case ScreenKind::Next: DetectInto(signature, ScreenElement::NextArrow); break;
    default: break;
    }
    last.snapshotVersion = sight.SnapshotVersion();
    last.lookGeneration = sight.LookGeneration();
    last.window = gameWindow;
    last.screenKind = Kind();
    last.origin = origin;
    last.signature = signature;
    last.reading = state.currentReading;
    last.rectsAfter = elementRects;
    last.readerWindow = textRecog.window;
    last.readerOrigin = textRecog.origin;
    last.readerGlyphSet = textRecog.glyphSetId;
    return signature;
}

void GameScreen::CaptureBoardPicture(const Rect& rect) {
    // Worked out before the stored rectangle is overwritten below.
    const bool moved = rect != state.boardPictureRect;
    // Cut again from the very same pixels at the same place, it would be the same picture.
    if (!moved && state.boardPictureSource == sight.SnapshotVersion()) return;
    state.boardPictureRect = rect;
    state.boardPictureSource = sight.SnapshotVersion();
    // Into the last picture's block, which tells whether anything is new.
    if (CaptureRegionInto(state.boardPicture, sight, gameWindow, rect.left, rect.top, rect.right,
                          rect.bottom) ||
        moved)
        ++state.boardPictureVersion;
}

void GameScreen::SnapshotElements(const ScreenSignature& signature) {
    for (std::size_t i = 0; i < ScreenElementCount && i < signature.size(); ++i) {
        // An element that already has a picture keeps it, so only the first sighting is captured.
        if (signature[i] != ElementFound || !state.elementSnapshots[i].IsNull()) continue;
        const Rect& r = elementRects[i];
        state.elementSnapshots[i] = CaptureRegion(sight, gameWindow, r.left, r.top, r.right, r.bottom);
    }
}

void GameScreen::ReadBoard() {
    state.currentReading.clear();
    mainType record;
    record.choiceNumber = ReadChoiceNumber();
    record.layoutNumber = ReadLayoutNumber();
    // Needs the layout number read just before; 0 gets the default points.
    AddClickPoints(record, record.layoutNumber, origin);
    FindMarkers(sight, record, gameWindow, origin);
    // One record is added even when both numbers are 0, so after this call the reading is not
    // empty.
    state.currentReading.push_back(record);
}

std::int32_t GameScreen::ReadLayoutNumber() {
    return ::ReadLayoutNumber(sight, textRecog, gameWindow, origin);
}

std::int32_t GameScreen::ReadChoiceNumber() {
    return ::ReadChoiceNumber(sight, textRecog, gameWindow, origin);
}

std::int32_t GameScreen::ReadTokens() { return ::ReadTokens(sight, textRecog, gameWindow, origin); }

std::int32_t GameScreen::ReadScore() { return ::ReadScore(sight, textRecog, gameWindow, origin); }
