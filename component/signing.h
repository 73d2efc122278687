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
    std::string document;    // the bytes to sign
    bool test = false;       // a test signing: no counter moves, files go to the Test folder
    bool keepFiles = false;  // createTaxFiles: write the _a, _b and _e files
    ERecord record;          // the economic data for the _e file
    std::string qrServer;
    std::string id;          // the signing's ID (IBox::nextSigningId); empty: a new one
};

struct SignResult {
    std::int16_t code = 0;
    std::string reply;   // the 77-character signature, or why there is none (Windows-1253)
    std::string qrData;  // the text of the printed QR code
};

SignResult signDocument(ComponentContext& context, const SignJob& job);

// Writes the files of a signing whose answer never came (the program or the
// machine stopped) when the device did sign it. The journal entry stays open:
// the job, tried again, takes its signature from there. Checks call this
// first, so that a signing cut short is not reported as missing files.
Status keepFilesOfLostSigning(ComponentContext& context, const std::string& port);

// The printed QR text: the QRServer address with the signature's fields as
// its query, or the device's QR data as it is when no address is set.
std::string printedQrText(const std::string& deviceQr, const std::string& qrServer);

}  // namespace quon::component
