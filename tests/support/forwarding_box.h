#pragma once
// A device component that passes every call on, unchanged, to another one
// (the real component): a test's stand-in derives from it and overrides only
// the calls it watches.

#include <cstdint>
#include <string>

#include "common/device/ibox.h"

namespace quon::testing {

class ForwardingBox : public IBox {
public:
    // Keeps only a reference, so `real` must outlive this object, and every call reaches that very
    // object.
    explicit ForwardingBox(IBox& real) : real_(real) {}

    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err, std::string& reply,
                      bool suppress, const std::string& unused) override {
        // Nothing is done before or after the call, so err and reply come back exactly as the real
        // component set them.
        real_.SendCommand_(port, command, err, reply, suppress, unused);
    }
    void MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                     const std::string& unused) override {
        real_.MakeZReport(port, err, reply, suppress, unused);
    }
    void CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& range) override {
        real_.CheckBoxSystem(port, err, reply, suppress, range);
    }
    void GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& unused) override {
        real_.GetVersionInfo(port, err, reply, suppress, unused);
    }
    void ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                         const std::string& unused) override {
        real_.ReSendSignFiles(port, err, reply, suppress, unused);
    }
    void Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
               bool suppress, std::string& qrData, bool dos) override {
        real_.Sign_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override {
        real_.SignElot_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override {
        real_.SignTest_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    // ok is filled in only by the real component; this override neither resets it beforehand nor
    // checks it afterwards.
    void VerifySign(const std::string& filePath, bool& ok) override { real_.VerifySign(filePath, ok); }
    void GetDllPath(std::string& dllDir, std::string& boxFiles) override { real_.GetDllPath(dllDir, boxFiles); }
    void signTest_Delete(std::string& serial, bool unused) override { real_.signTest_Delete(serial, unused); }
    // The real component's int16 status is returned as is.
    std::int16_t updateServer(const std::string& serial, bool unused) override {
        return real_.updateServer(serial, unused);
    }
    std::int16_t updateServerTMP(std::string& serial, bool suppress, bool verbose) override {
        return real_.updateServerTMP(serial, suppress, verbose);
    }
    void docsTypesView() override { real_.docsTypesView(); }
    void eFilesView(const std::string& serial, const std::string& title) override { real_.eFilesView(serial, title); }
    void zStatusView(const std::string& serial) override { real_.zStatusView(serial); }
    void inputMinistryKey(const std::string& serial) override { real_.inputMinistryKey(serial); }
    long create_eRecord_from_string(const std::string& text) override { return real_.create_eRecord_from_string(text); }

    // Each getter and setter pair shares a name and differs only by const and argument. Both
    // members of a pair go to the same real object, so a value set through the wrapper is the one
    // read back later, whether through the wrapper or through the real component directly.
    bool createTaxFiles() const override { return real_.createTaxFiles(); }
    void createTaxFiles(bool value) override { real_.createTaxFiles(value); }
    bool sendTaxFiles() const override { return real_.sendTaxFiles(); }
    void sendTaxFiles(bool value) override { real_.sendTaxFiles(value); }
    std::string webServer() const override { return real_.webServer(); }
    void webServer(const std::string& value) override { real_.webServer(value); }
    std::string QRServer() const override { return real_.QRServer(); }
    void QRServer(const std::string& value) override { real_.QRServer(value); }
    std::string sFieldDelimiter() const override { return real_.sFieldDelimiter(); }
    void sFieldDelimiter(const std::string& value) override { real_.sFieldDelimiter(value); }
    // Hands out the real component's own pointer, so the record belongs to the real component and
    // not to this wrapper.
    ERecord* eRecord() override { return real_.eRecord(); }
    void set_eRecordNothing() override { real_.set_eRecordNothing(); }
    void nextSigningId(const std::string& id) override { real_.nextSigningId(id); }
    std::string uploadNotice() const override { return real_.uploadNotice(); }
    bool signedOnEmulatedDevice() const override { return real_.signedOnEmulatedDevice(); }

private:
    // Because this is a reference member, it can never be reseated, and the class gets no implicit
    // copy or move assignment.
    IBox& real_;
};

}  // namespace quon::testing
