#pragma once
// The QR picture printed on graphic outputs: the QR code of a signed
// document's QR data, made as a bitmap file in the program folder and loaded.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "driver/output/graphic_printer.h"

namespace quon {

inline constexpr const char* kQrBitmapFileName = "QR2Print.bmp";
// What a picture encodes when the QR data is empty (a reprint that has none).
inline constexpr const char* kQrTextWhenEmpty = "Επανεκτύπωση παραστατικού";

// The QR maker: writes the QR code of a text as a bitmap file.
class IQrMaker {
public:
    virtual ~IQrMaker() = default;
    // `text` is UTF-8; true when the bitmap file was written.
    virtual bool QRCreate(std::string_view text, const std::filesystem::path& bitmapPath) = 0;
};

// libqrencode: error correction M, 8 pixels a module, a quiet zone of four
// modules, the text's UTF-8 bytes; the file is replaced whole.
class QrencodeMaker final : public IQrMaker {
public:
    bool QRCreate(std::string_view text, const std::filesystem::path& bitmapPath) override;
};

// QR2Print.bmp in the program folder.
std::filesystem::path qrBitmapPath(const std::filesystem::path& appFolder);

// QrPicture: the QR code of `data` (Windows-1253 bytes, as the device
// component returns it), or of kQrTextWhenEmpty when it is empty; nothing
// when the maker fails. The bitmap file `bitmapPath` is rewritten every time.
std::optional<Picture> QrPicture(std::string_view data, const std::filesystem::path& bitmapPath, IQrMaker& maker);
std::optional<Picture> QrPicture(std::string_view data, const std::filesystem::path& bitmapPath);  // with libqrencode

}  // namespace quon
