#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Look.h"
#include "platform/Bitmap.h"

// The look's own files: its look file (look.txt) and its pictures, as the folder holds them and a
// shared look carries them.

constexpr const char* LookFileName = "look.txt";

// The look file's text for a look.
std::string FormatLookFile(const Look& look);
// Reads a look file's text into `look` (digits and dates; pictures are files of their own). A
// file with any line it cannot take is refused whole: false, `look` unchanged, and `why` names
// the line and what is wrong with it.
bool ParseLookFile(std::string_view text, Look& look, std::string& why);

// The names of a look's own files: look.txt, and <id>.bmp of a picture the reader searches for.
bool IsLookEntry(const std::string& name);
// The most a look's own files may hold: its look file, and each picture's BMP.
constexpr std::uint64_t LookFileLimit = 1u << 20;
// The largest picture of a look is 61 × 13 pixels; no BMP of one comes near this.
constexpr std::uint64_t LookPictureLimit = 64u << 10;
// Why the file of picture `id` (`bytes`, of a file `size` bytes long) cannot be used, or empty
// with the picture in `picture`: a 24-bit BMP exactly the size of the built-in picture.
std::string LookPictureProblem(int id, std::string_view bytes, std::uint64_t size, Bitmap& picture);
