#pragma once
#include <string>

// Whether a .wav file is whole: a RIFF WAVE file whose RIFF size, and the sizes of
// every chunk up to its "fmt " and "data" chunks, fit in the file. A header that
// claims more than the file holds makes players reserve what it claims; such a
// file is not handed to one. On false, `why` says what disagrees.
bool WaveFileFits(const std::string& path, std::string& why);
