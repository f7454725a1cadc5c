#pragma once
#include <cstddef>

// The pictures of res/, embedded at build time: every picture's bytes one after the other, and
// where each picture starts, by id.
struct EmbeddedResource {
    int id;
    std::size_t offset;  // into EmbeddedResourceBytes
    std::size_t size;
};
extern const unsigned char EmbeddedResourceBytes[];
extern const EmbeddedResource EmbeddedResources[];
extern const std::size_t EmbeddedResourceCount;
