#pragma once
#include <string>

// The scale a desktop's resource database (the root's RESOURCE_MANAGER, which xrdb and the
// desktop's settings daemon write) asks programs to draw at: Xft.dpi over 96, as browsers and
// toolkits read it; 1 where it sets no usable Xft.dpi.
double ScaleOfResources(const std::string& resources);
