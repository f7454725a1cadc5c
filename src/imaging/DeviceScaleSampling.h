#pragma once
#include "imaging/DeviceScale.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// What a copy of the screen tells of the device scale a browser drew its page at, and the copy
// brought back to the page's own pixels. A page drawn at scale s shows each of its pixels as a
// block of screen pixels, so about 1 − 1/s of the screen's columns (and rows) repeat the one
// before them.

// The scale told by the share of repeating columns and rows in the textured parts of the
// picture, where a flat area cannot pass for a block; 0 where too little of it is textured.
double EstimateDeviceScale(const Bitmap& picture);

// Where, on each axis, sampling the picture at `factor` reads every block: the phase whose
// dropped columns (rows) each repeat a neighbour, in 0 to the scale's period.
Point FindSamplingPhase(const Bitmap& picture, double factor);

// `out` becomes the layout-size picture read from `device` at the scale: pixel (x, y) is device
// pixel LayoutToDevice((x, y)), black where that lies outside it.
void DownsampleInto(Bitmap& out, const Bitmap& device, const DeviceScale& scale, Size layout);
