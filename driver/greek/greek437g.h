#pragma once
// The converter between Windows Greek (Windows-1253) and DOS Greek (code page
// 737) for the 63 Greek letters both code pages have. Every other byte, the
// four letters with dieresis included, passes unchanged, so a text keeps its
// length and its line ends.

#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

class Greek437G {
public:
    static constexpr std::int16_t kWinToDos = 0;
    static constexpr std::int16_t kDosToWin = -1;  // the platform's True

    // Converts `cnvNewstring` in direction `cnvType_` into GreekString(). Any
    // other direction converts nothing and leaves GreekString() as it was.
    void InSring(std::string_view cnvNewstring, std::int16_t cnvType_);
    const std::string& GreekString() const { return greekString_; }

private:
    std::string greekString_;
};

// One-shot forms of the two directions.
std::string winToDosGreek(std::string_view windows1253);
std::string dosToWinGreek(std::string_view cp737);

}  // namespace quon
