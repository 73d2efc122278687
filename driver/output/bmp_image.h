#pragma once
// A black-and-white picture as a Windows bitmap file (1 bit per pixel,
// uncompressed), readable by every image reader.

#include <functional>
#include <string>

namespace quon {

// The bytes of a BMP file `width` x `height` pixels; `isBlack(x, y)` with
// (0, 0) the top-left pixel.
std::string encodeMonochromeBmp(int width, int height, const std::function<bool(int x, int y)>& isBlack);

}  // namespace quon
