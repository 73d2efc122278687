/*
 * Makes the QR picture. QrPicture turns the Windows-1253 data into UTF-8, has an IQrMaker write
 * its QR code as a bitmap file, and loads that file's bytes as the Picture. QrencodeMaker encodes
 * with libqrencode and draws the modules into a monochrome BMP.
 */
#include "driver/output/qr_picture.h"

#include <memory>
#include <qrencode.h>
#include <string>

#include "common/codec.h"
#include "common/text_file.h"
#include "driver/output/bmp_image.h"

namespace quon {

namespace {

constexpr int kPixelsPerModule = 8;
constexpr int kQuietZoneModules = 4;

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

bool QrencodeMaker::QRCreate(std::string_view text, const std::filesystem::path& bitmapPath) {
    std::string bytes(text);
    // Version 0 lets libqrencode choose the smallest version that fits. The unique_ptr frees the
    // code on every return.
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeData(
        static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0, QR_ECLEVEL_M));
    if (!code) return false;

    const int modules = code->width;
    // Example: a 25-module code gives (25 + 2×4) × 8 = 264 pixels a side.
    const int side = (modules + 2 * kQuietZoneModules) * kPixelsPerModule;
    std::string bmp = encodeMonochromeBmp(side, side, [&](int x, int y) {
        // Each pixel is divided by 8 to find its module, then moved back over the quiet zone;
        // pixels outside the code are light.
        int mx = x / kPixelsPerModule - kQuietZoneModules;
        int my = y / kPixelsPerModule - kQuietZoneModules;
        if (mx < 0 || my < 0 || mx >= modules || my >= modules) return false;
        return (code->data[my * modules + mx] & 1) != 0;  // bit 0: a dark module
    });
    return replaceFile(bitmapPath, bmp).ok();
}

std::filesystem::path qrBitmapPath(const std::filesystem::path& appFolder) { return appFolder / kQrBitmapFileName; }

std::optional<Picture> QrPicture(std::string_view data, const std::filesystem::path& bitmapPath, IQrMaker& maker) {
    std::string text = data.empty() ? std::string(kQrTextWhenEmpty) : win1253ToUtf8(data);
    if (!maker.QRCreate(text, bitmapPath)) return std::nullopt;
    std::string bytes = ReadWholeFile(bitmapPath);
    // An empty file gives no picture, even when the maker reported success.
    if (bytes.empty()) return std::nullopt;
    return Picture{std::move(bytes)};
}

std::optional<Picture> QrPicture(std::string_view data, const std::filesystem::path& bitmapPath) {
    QrencodeMaker maker;
    return QrPicture(data, bitmapPath, maker);
}

}  // namespace quon
