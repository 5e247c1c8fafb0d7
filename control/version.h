// The control library's version: major, minor and revision, set by the build.
#pragma once

#include <cstdint>
#include <string>

#ifndef TAVREL_VERSION_MAJOR
#define TAVREL_VERSION_MAJOR 1
#endif
#ifndef TAVREL_VERSION_MINOR
#define TAVREL_VERSION_MINOR 0
#endif
#ifndef TAVREL_VERSION_REVISION
#define TAVREL_VERSION_REVISION 0
#endif

namespace tav {

constexpr int32_t kVersionMajor = TAVREL_VERSION_MAJOR;
constexpr int32_t kVersionMinor = TAVREL_VERSION_MINOR;
constexpr int32_t kVersionRevision = TAVREL_VERSION_REVISION;

// The three numbers in decimal without leading zeros, joined by ".": 1, 0, 1 give "1.0.1".
std::string version_text(int32_t major, int32_t minor, int32_t revision);

}  // namespace tav
