// Basic types shared by every module of the viewer, the host layer included.
#pragma once
#include <cstdint>

namespace ranfold {

using Byte = std::uint8_t;
using Word = std::uint16_t;
using DWord = std::uint32_t;
using File = int;  // a file handle; -1 when not open

// One byte of truth: any non-zero value counts as true, the key commands store 1.
using Bool = std::uint8_t;
constexpr Bool FALSE = 0;
constexpr Bool TRUE = 0xFF;

// One scan line: 1728 pixels, leftmost pixel in the most significant bit of
// byte 0, a set bit is white.
constexpr int SCANBYTES = 216;
constexpr int SCANPIXELS = 1728;
using ScanBuf = Byte[SCANBYTES];
// The widest page line read: far past A3 at 1200 pixels per inch. Lines of
// pages wider than SCANPIXELS take up to this many bytes.
constexpr int MAXSCANPIXELS = 32768;
constexpr int MAXSCANBYTES = MAXSCANPIXELS / 8;
using ScanRef = Byte*;

}  // namespace ranfold
