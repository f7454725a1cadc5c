#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "imaging/Colour.h"
#include "imaging/DeviceScale.h"
#include "imaging/TemplatePictures.h"
#include "imaging/TemplateScan.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Screen capture, template search and colour questions. Rectangles (l, t, r, b)
// are inclusive of both corners and in window coordinates of the window named.
// Every search answers whether it found something and writes the point only then.

// One reading's sight of the game window: the desktop it reads, the window's latest copy with
// its version and the scale it was read at, the pictures searched for (each decoded once per
// look), and the colour tolerance of the window searches. Every reading owns its own, so two
// readings never see each other's pixels.
class Sight {
public:
    explicit Sight(Desktop& desktop) : desktop_(desktop) {}
    ~Sight() { desktop_.ForgetAsker(this); }
    Sight(const Sight&) = delete;
    Sight& operator=(const Sight&) = delete;

    Desktop& TheDesktop() const { return desktop_; }
    // The game window as copied from the screen by the latest Take. It is read through
    // CaptureRegion and CopyBitmapRegion, whose copies clear the top byte of each pixel, which in
    // the snapshot may be the screen's.
    const Bitmap& Snapshot() const { return snapshot_; }
    // Goes up whenever Take's copy may show other pixels than the one before: the same number
    // means the very same pixels, so that what was read from them still holds.
    std::uint64_t SnapshotVersion() const { return version_; }
    // The snapshot becomes the game window's copy at the scale given, which it keeps (ScaleOf):
    // as it shows at scale 1, brought to the layout's pixels at any other. At scale 1 on a
    // readable screen the last copy is kept when the desktop tells that nothing was drawn on the
    // window since, or the new one compares equal.
    void TakeAt(WindowId window, const Rect& outer, const DeviceScale& scale);
    // The same, for a window whose outer rectangle is measured now, at the scale it was read at last.
    void Take(WindowId window);
    // The scale the window's snapshot is read at; every other window is read as it shows. The
    // pixels forgotten, the scale holds until the window is read at another one.
    DeviceScale ScaleOf(WindowId window) const;
    // The snapshot becomes this picture, as if the window had been copied as it shows; a new
    // version, whatever it holds.
    void Show(Bitmap picture);
    // No snapshot, as at start.
    void Forget();
    // Every window read as it shows, as at start.
    void ForgetScale();

    // A look's pictures stand in for the built-in ones of the same ids from now on (none: every
    // built-in picture back). The look generation goes up, so that nothing read with the pictures
    // before is taken for a reading with these.
    void UsePictures(std::shared_ptr<const StandInPictures> standIns);
    // Goes up with every UsePictures: a reading kept with its generation is never taken for one
    // made with another look.
    std::uint64_t LookGeneration() const { return lookGeneration_; }
    // Template picture by TemplateId: the look's own picture, or res/<id>.bmp decoded once; null
    // when there is none.
    const Bitmap& Template(int templateId);

    // What the sight's template searches work from, kept from search to search so that they
    // allocate nothing; the sight's own, as a sight serves one search at a time.
    ScanScratch& SearchScratch() { return scratch_; }

    // The colour tolerance of every window search. Callers set it right before their searches and
    // put it back to 0 on every way out (MatchToleranceScope).
    std::int32_t tolerance = 0;

private:
    void TakeUnwatched(WindowId window, const DeviceScale& scale);

    // What Take knows of its last copy: the screen rectangle (right and bottom exclusive), the
    // block it went into, and whether every pixel came from the screen. Only a copy still in
    // that block can be kept.
    struct Record {
        Rect area{};
        const std::uint32_t* block = nullptr;
        bool whole = false;
    };
    // The scale the game window is read at; a unit scale belongs to no window.
    struct ScaleRecord {
        WindowId window = NoWindow;
        DeviceScale scale;
    };

    Desktop& desktop_;
    Bitmap snapshot_;
    std::uint64_t version_ = 1;
    Record last_;
    ScaleRecord scale_;
    // The copy before the last, where the desktop cannot tell what was drawn: the next copy goes
    // into its block and is compared with the last.
    Bitmap spare_;
    // The game window in screen pixels, when it is read at a device scale other than 1, and the
    // screen rectangle (right and bottom exclusive) and scale it was copied and brought down at,
    // while every pixel of it came from the screen.
    Bitmap device_;
    struct DeviceRecord {
        Rect area{};
        DeviceScale scale;
        bool whole = false;
    };
    DeviceRecord deviceLast_;
    // Where the screen cannot be read: the window the copy was read from itself, where it stood
    // and the scale it was brought down at.
    struct WindowRecord {
        WindowId window = NoWindow;
        Rect outer{};
        DeviceScale scale;
    };
    WindowRecord windowLast_;
    std::shared_ptr<const StandInPictures> standIns_;
    std::uint64_t lookGeneration_ = 1;
    // The built-in pictures decoded so far.
    std::map<int, Bitmap> templates_;
    ScanScratch scratch_;
};

// Colour of the outlines drawn by OutlineInBitmap.
constexpr COLORREF SearchPen = RGB(0, 255, 0);

Size BitmapSize(const Bitmap& bitmap);
// Colours every border pixel of the inclusive rectangle; pixels outside the picture are skipped.
void DrawOutline(Bitmap& bitmap, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                 COLORREF pen);

// (r − l + 1) × (b − t + 1) pixels of the screen at the window's top-left + (l, t).
// ok tells whether every pixel came from the screen.
Bitmap CaptureScreenRegion(Desktop& desktop, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                           std::int32_t b, bool* ok = nullptr);
// The same into `shot`, reusing its pixel block.
void CaptureScreenRegionInto(Desktop& desktop, Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t,
                             std::int32_t r, std::int32_t b, bool* ok = nullptr);
// (r − l + 1) × (b − t + 1) pixels of the source from (l, t), the top byte of each cleared;
// what lies outside the source is black.
Bitmap CopyBitmapRegion(const Bitmap& source, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);
// From the screen for the desktop window, otherwise cut out of the sight's snapshot.
Bitmap CaptureRegion(const Sight& sight, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                     std::int32_t b);
// The same two into `out`, reusing its pixel block. They answer false only when `out`
// is known to hold the very picture it held before (a copy of the screen always may not).
bool CopyBitmapRegionInto(Bitmap& out, const Bitmap& source, std::int32_t l, std::int32_t t, std::int32_t r,
                          std::int32_t b);
bool CaptureRegionInto(Bitmap& out, const Sight& sight, WindowId window, std::int32_t l, std::int32_t t,
                       std::int32_t r, std::int32_t b);
// The window's outer rectangle and one column and one row more, as it shows: copied from the
// screen, or, where the screen cannot be read as a whole, from the window itself. Null when the
// window is gone.
void CaptureWindowPixels(Desktop& desktop, Bitmap& out, WindowId window);
// Every search below that is given a tolerance compares each colour channel within it. Given no
// scratch, a search makes its own.
bool MatchTemplate(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t tolerance,
                   ScanScratch& scratch);
bool MatchTemplate(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t tolerance);
// Mismatching pixels the lenient search allows: percent / 100 × width × height in
// double precision, rounded to single precision, truncated (never below 0).
std::int32_t LenientBudget(std::int32_t percent, std::int32_t width, std::int32_t height);
bool MatchTemplateLenient(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t percent,
                          std::int32_t tolerance, ScanScratch& scratch);
bool MatchTemplateLenient(const Bitmap& picture, const Bitmap& templ, Point& point, std::int32_t percent,
                          std::int32_t tolerance);
// At the sight's tolerance, in its snapshot (or on the screen for the desktop window).
bool FindTemplateInWindow(Sight& sight, WindowId window, int templateId, std::int32_t l, std::int32_t t,
                          std::int32_t r, std::int32_t b, Point& point);
bool FindTemplateInWindowLenient(Sight& sight, WindowId window, int templateId, std::int32_t l,
                                 std::int32_t t, std::int32_t r, std::int32_t b, Point& point,
                                 std::int32_t percent);
bool FindTemplateInBitmap(Sight& sight, const Bitmap& bitmap, int templateId, Point& point);
void OutlineInBitmap(Bitmap& bitmap, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);

std::int32_t CountColourInBitmap(const Bitmap& bitmap, COLORREF colour, std::int32_t tolerance);
std::int32_t CountColourInWindow(const Sight& sight, WindowId window, COLORREF colour, std::int32_t l,
                                 std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t tolerance);
bool FindColourInBitmap(const Bitmap& bitmap, COLORREF colour, Point& point, std::int32_t l, std::int32_t t,
                        std::int32_t r, std::int32_t b, std::int32_t mode, std::int32_t direction,
                        bool inclusive, std::int32_t tolerance);

// Two-colour version of the input; `in` may be the same object as `out`.
bool KeepColour(const Bitmap& in, COLORREF keep, COLORREF other, Bitmap& out, std::int32_t tolerance);
bool SaveBitmapFile(const Bitmap& bitmap, const std::string& path);
// The bytes of the BMP file SaveBitmapFile writes; empty when the picture has none.
std::string BitmapFileBytes(const Bitmap& bitmap);
bool BitmapChecksum(const Bitmap& bitmap, std::uint32_t& value);
