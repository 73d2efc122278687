#include "driver/greek/greek437g.h"

#include <array>

namespace quon {

namespace {

struct LetterPair {
    unsigned char dos;
    unsigned char win;
};

// The runs of letters that keep their order in both code pages, then the
// letters that stand alone.
constexpr struct {
    unsigned char dosFirst, winFirst, count;
} kRuns[] = {
    {0x80, 0xC1, 17},  // Α to Ρ
    {0x91, 0xD3, 7},   // Σ to Ω (Windows 0xD2 is not a letter)
    {0x98, 0xE1, 17},  // α to ρ
    {0xAB, 0xF4, 5},   // τ to ψ
};

constexpr LetterPair kSingles[] = {
    {0xA9, 0xF3},                              // σ
    {0xAA, 0xF2},                              // ς
    {0xE0, 0xF9},                              // ω
    {0xE1, 0xDC}, {0xE2, 0xDD}, {0xE3, 0xDE},  // ά έ ή
    {0xE5, 0xDF},                              // ί
    {0xE6, 0xFC}, {0xE7, 0xFD},                // ό ύ
    {0xE9, 0xFE},                              // ώ
    {0xEA, 0xA2},                              // Ά
    {0xEB, 0xB8}, {0xEC, 0xB9}, {0xED, 0xBA},  // Έ Ή Ί
    {0xEE, 0xBC},                              // Ό
    {0xEF, 0xBE}, {0xF0, 0xBF},                // Ύ Ώ
};

struct Tables {
    std::array<unsigned char, 256> winToDos{}, dosToWin{};
    Tables() {
        for (int b = 0; b < 256; ++b) winToDos[b] = dosToWin[b] = static_cast<unsigned char>(b);
        auto pair = [&](unsigned char dos, unsigned char win) {
            winToDos[win] = dos;
            dosToWin[dos] = win;
        };
        for (const auto& run : kRuns)
            for (unsigned char i = 0; i < run.count; ++i)
                pair(static_cast<unsigned char>(run.dosFirst + i), static_cast<unsigned char>(run.winFirst + i));
        for (const auto& p : kSingles) pair(p.dos, p.win);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

std::string convert(std::string_view in, const std::array<unsigned char, 256>& table) {
    std::string out(in);
    for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

}  // namespace

void Greek437G::InSring(std::string_view cnvNewstring, std::int16_t cnvType_) {
    if (cnvType_ == kWinToDos) greekString_ = winToDosGreek(cnvNewstring);
    else if (cnvType_ == kDosToWin)
        greekString_ = dosToWinGreek(cnvNewstring);
}

std::string winToDosGreek(std::string_view windows1253) { return convert(windows1253, tables().winToDos); }

std::string dosToWinGreek(std::string_view cp737) { return convert(cp737, tables().dosToWin); }

}  // namespace quon
