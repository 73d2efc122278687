/*
 * Runs the two device checks and the signature check through the component, each stopping after
 * its box when the component cannot be used. The device checks also stop when the device is
 * off-line. Both copy the tax properties into the component and then share check(), which converts
 * the range to Windows-1253, calls the component and shows its reply converted back to UTF-8.
 */
#include "driver/operations/checks.h"

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/settings/cls_prop.h"
#include "driver/operations/operation_texts.h"

namespace quon {

void Checks::check(IBox& box, const std::string& range) {
    std::int16_t err = 0;
    std::string reply;
    box.CheckBoxSystem(ctx_.drv.Port(), err, reply, true, utf8ToWin1253(range));
    std::string text = win1253ToUtf8(reply);
    // For example, err 3 shows kErrorWord, then "3", a carriage return, then the reply text.
    if (err != 0) text = texts::kErrorWord + std::to_string(err) + "\r" + text;
    showMessage(ctx_, text, MsgIcon::Information);
}

void Checks::CheckDevice() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    CopyTaxProperties(*box, ctx_.prop);
    check(*box, "");
}

void Checks::CheckDeviceRange() {
    if (!requireOnLine(ctx_)) return;
    IBox* box = usableBox(ctx_);
    if (!box) return;
    CopyTaxProperties(*box, ctx_.prop);
    // The three prompt lines are joined with line breaks into one text; "0" is passed to the input
    // box alongside it.
    const std::string prompt = std::string(texts::kRangePrompt1) + "\r\n\r\n" + texts::kRangePrompt2 + "\r\r" +
                               texts::kRangePrompt3;
    // A cancelled input gives no value, so value_or passes an empty range, the same as
    // CheckDevice.
    check(*box, ctx_.prompter.input({prompt, titleOf(ctx_), "0"}).value_or(""));
}

void Checks::CheckSignature(const std::filesystem::path& folder, const std::string& selectedName) {
    // The match is case-sensitive and may be anywhere in the name, so an empty selection or
    // "x_A.txt" is refused.
    if (selectedName.find("_a.txt") == std::string::npos) {
        showMessage(ctx_, texts::kNoAFileChosen, MsgIcon::Error);
        return;
    }
    IBox* box = usableBox(ctx_);
    if (!box) return;
    // ok starts false, so the bad-signature box shows unless VerifySign sets it to true.
    bool ok = false;
    box->VerifySign((folder / selectedName).string(), ok);
    if (ok) {
        showMessage(ctx_, texts::kSignatureGood, MsgIcon::Information);
    } else {
        showMessage(ctx_, std::string(texts::kAttention) + "\r" + texts::kSignatureBad, MsgIcon::Warning);
    }
}

}  // namespace quon
