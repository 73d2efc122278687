#pragma once
// Signing one document on the device, exactly once (sign_journal.h), and
// keeping its signature files.

#include <cstdint>
#include <string>

#include "common/device/ibox.h"
#include "component/component_context.h"

namespace quon::component {

struct SignJob {
    std::string port;
    std::string document;    // the bytes to sign; the signing takes them over (they may be hundreds of MB)
    bool test = false;       // a test signing: no counter moves, files go to the Test folder
    bool keepFiles = false;  // createTaxFiles: write the _a, _b and _e files
    ERecord record;          // the economic data for the _e file
    std::string qrServer;
    std::string id;        // the signing's ID (IBox::nextSigningId); empty: a new one
    bool suppress = true;  // no message box of the component's own
};

struct SignResult {
    std::int16_t code = 0;
    std::string reply;   // the 77-character signature, or why there is none (Windows-1253)
    std::string qrData;  // the text of the printed QR code; also with kFilesNotWritten for a
                         // document the device did sign (its reply then ends with the signature)
};

// The answer is this document's own: the files of an earlier signing that
// the folder would not take wait apart (sign_journal.h) and never fail it.
SignResult signDocument(ComponentContext& context, SignJob job);

// Writes the files of signed documents that wait for their folder; those it
// still cannot write wait on. The number still waiting.
std::size_t writeUnwrittenFiles(ComponentContext& context);

// Writes the files of a signing whose answer never came (the program or the
// machine stopped) when the device did sign it. The journal entry stays open:
// the job, tried again, takes its signature from there. Checks call this
// first, so that a signing cut short is not reported as missing files.
// Files waiting for their folder are written first.
Status keepFilesOfLostSigning(ComponentContext& context, const std::string& port);

// The printed QR text: the QRServer address with the signature's fields as
// its query, or the device's QR data as it is when no address is set.
std::string printedQrText(const std::string& deviceQr, const std::string& qrServer);

}  // namespace quon::component
