#pragma once
// The device component: the only way the programs reach the signing device.
// One object per program, made by GetBox (get_box.h) from the shared library
// libquondll_webupdate.so in the program folder.
//
// Every operation keeps its historical name and argument order: outs by
// reference, 16-bit error codes (result_codes.h: 0 success, 14 busy, -16
// invalid signature, -9 or lower: the job cannot succeed), texts as
// Windows-1253 bytes.

#include <cstdint>
#include <string>

#include "common/device/result_codes.h"

namespace quon {

class IPrompter;

// An amount of money in cents (hundredths of a euro). Tax records carry
// exact decimals: a binary fraction cannot hold 0.10, and a double loses
// cents on large amounts.
using Cents = std::int64_t;

// The electronic record of a document: its type and amounts.
struct ERecord {
    std::string sDocumentType;
    Cents netVatA = 0, netVatb = 0, netVatc = 0, netVatd = 0, netVate = 0;
    Cents sumVatA = 0, sumVatb = 0, sumVatc = 0, sumVatd = 0;
    Cents sumDocument = 0;
};

class IBox {
public:
    virtual ~IBox() = default;

    // Device commands ("a/", "Z/", ...); the reply's fields are split by "/".
    virtual void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err,
                              std::string& reply, bool suppress, const std::string& unused) = 0;
    // Closes the fiscal day and writes its _c.txt file.
    virtual void MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                             const std::string& unused) = 0;
    // range: "" the standard check, "680" one Z, "610-620" a span of Z numbers.
    virtual void CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                const std::string& range) = 0;
    // reply: four CR LF lines: device, its version, component version, author.
    virtual void GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                const std::string& unused) = 0;
    virtual void ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                                 const std::string& unused) = 0;

    // Signs the document file: signature is the 77-character line, qrData the
    // QR text. dos: the document is in DOS Greek.
    virtual void Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                       std::string& signature, bool suppress, std::string& qrData, bool dos) = 0;
    // As Sign_, for documents in ELOT 928.
    virtual void SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                           std::string& signature, bool suppress, std::string& qrData, bool dos) = 0;
    // A test signing: no fiscal counter moves; cleared by signTest_Delete.
    virtual void SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                           std::string& signature, bool suppress, std::string& qrData, bool dos) = 0;
    // Checks a signed document (its _a.txt file, the _b.txt beside it).
    virtual void VerifySign(const std::string& filePath, bool& ok) = 0;

    // dllDir: the component's folder, without a final separator. boxFiles: a
    // ";" list whose first item is the signature-files folder with "$" for a
    // sub-folder name.
    virtual void GetDllPath(std::string& dllDir, std::string& boxFiles) = 0;
    virtual void signTest_Delete(std::string& serial, bool unused) = 0;

    // Sends the due tax files of a device; 0 or -255 mean sent.
    virtual std::int16_t updateServer(const std::string& serial, bool unused) = 0;
    // As updateServer; a negative result means the sending failed.
    virtual std::int16_t updateServerTMP(std::string& serial, bool suppress, bool verbose) = 0;

    // Record views, shown through the host's prompter.
    virtual void docsTypesView() = 0;
    virtual void eFilesView(const std::string& serial, const std::string& title) = 0;
    virtual void zStatusView(const std::string& serial) = 0;
    virtual void inputMinistryKey(const std::string& serial) = 0;

    // Parses a document's data lines into eRecord; above -1 means parsed.
    virtual long create_eRecord_from_string(const std::string& text) = 0;

    // Properties, set from the settings before device work.
    virtual bool createTaxFiles() const = 0;
    virtual void createTaxFiles(bool value) = 0;
    virtual bool sendTaxFiles() const = 0;
    virtual void sendTaxFiles(bool value) = 0;
    virtual std::string webServer() const = 0;
    virtual void webServer(const std::string& value) = 0;
    virtual std::string QRServer() const = 0;
    virtual void QRServer(const std::string& value) = 0;
    virtual std::string sFieldDelimiter() const = 0;
    virtual void sFieldDelimiter(const std::string& value) = 0;
    // Nothing (nullptr) until a record is made or set.
    virtual ERecord* eRecord() = 0;
    virtual void set_eRecordNothing() = 0;

    // The ID of the next signing, in place of a new one: a job tried again
    // after its program was stopped gives the same ID, and a device whose last
    // signature carries it answers with that signature instead of signing the
    // document twice. Up to 32 of 0-9, A-Z, a-z, "_" and "-".
    virtual void nextSigningId(const std::string& id) { (void)id; }

    // What the last updateServer or updateServerTMP has to tell the shop
    // beyond its code: the Zs the server refused for good and set aside
    // (UTF-8, one line each). Empty when there is nothing to tell.
    virtual std::string uploadNotice() const { return {}; }

    // Whether the last Sign_, SignElot_ or SignTest_ went to the emulated
    // device hosted in the component (quonports.ini maps its port to
    // "emulated"): its signature is for trying things out, never a fiscal one.
    virtual bool signedOnEmulatedDevice() const { return false; }
};

// The library's one exported symbol: makes a component that shows its own
// messages through `host` (which outlives it). It returns nothing when the
// host speaks another interface version.
inline constexpr int kBoxInterfaceVersion = 5;

// The largest document the component signs: the device takes a document in
// one request of its link. Callers check a document's size against it before
// they read it; a larger one can never be signed and gets kDocumentTooLarge.
inline constexpr std::uintmax_t kMaxDocumentBytes = 255u * 1024 * 1024;
inline constexpr const char* kBoxFactorySymbol = "quondll_webupdate_box_create";
inline constexpr const char* kBoxLibraryName = "libquondll_webupdate.so";
using BoxFactory = IBox* (*)(int interfaceVersion, IPrompter* host);

}  // namespace quon
