#pragma once
// How the signature and the QR data are laid out as printed lines. The
// signature is one line of 77 characters; the "SIN" setting prints it on one,
// two or four lines, and the QR data as text lines under it on raw outputs.

#include <string>
#include <string_view>

namespace quon {

// Mode 0: unchanged. Mode 1: characters 1-40, CR LF, the rest (41-77).
// Mode 2: 1-20, CR LF, 21-40, CR LF, 41-60, CR LF, the rest (61-77).
// Only breaks the text: an empty text stays empty, nothing frames it.
std::string SignLines(std::string_view signature, int mode);

// Mode 0: unchanged. Mode 1: characters 1-40, 41-80, 81-120, each followed by
// CR LF (anything after 120 is dropped). Mode 2: 1-20, 21-40, 41-60, 61-80,
// 81-100 and the rest from 101, each followed by CR LF. When st and en are
// both non-zero the lines are framed by the characters with those codes.
std::string QrLines(std::string_view qr, int mode, int st, int en);

// The printed signature framed by the control characters with codes st and
// en when both are non-zero; unframed otherwise. An empty text stays empty:
// an unsigned document gets nothing inserted.
std::string wrapSignature(std::string_view signature, int st, int en);

}  // namespace quon
