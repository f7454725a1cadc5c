#pragma once
#include <cstddef>

// One picture of res/, embedded at build time; the table ends with id 0.
struct EmbeddedResource {
    int id;
    const unsigned char* data;
    std::size_t size;
};
extern const EmbeddedResource EmbeddedResources[];
