/*
 * Each override appends one entry to calls and then passes the same arguments to ForwardingBox, so
 * the error code, reply and outputs come from the base untouched. An entry is the method name,
 * followed after a space by the command, range, file path or serial when the call has one.
 * commands() and called() only read that log, so a test drives the driver first and then inspects
 * calls in order.
 */
#pragma once
// The real device component with a log of what the driver asked of it, in
// order: "SendCommand_ Z/", "MakeZReport", "CheckBoxSystem 610-620", ... It
// changes nothing; the component and its device answer as they would.

#include <string>
#include <vector>

#include "support/forwarding_box.h"

namespace quon::testing {

class RecordingBox final : public ForwardingBox {
public:
    using ForwardingBox::ForwardingBox;
    using ForwardingBox::webServer;

    // Appended to before the base call runs, so a call that throws in the base is still logged.
    // Identical calls give identical entries.
    std::vector<std::string> calls;
    // Only the commands sent with SendCommand_.
    std::vector<std::string> commands() const {
        std::vector<std::string> sent;
        for (const auto& call : calls)
            if (call.starts_with("SendCommand_ ")) sent.push_back(call.substr(13));
        return sent;
    }
    // Compares whole entries, so called("CheckBoxSystem") is false after "CheckBoxSystem 610-620";
    // pass the full entry, argument included.
    bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    // Logs only the command. The port, the suppress flag and the reply are not recorded.
    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err, std::string& reply,
                      bool suppress, const std::string& unused) override {
        calls.push_back("SendCommand_ " + command);
        ForwardingBox::SendCommand_(port, command, err, reply, suppress, unused);
    }
    void MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                     const std::string& unused) override {
        calls.push_back("MakeZReport");
        ForwardingBox::MakeZReport(port, err, reply, suppress, unused);
    }
    void CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& range) override {
        calls.push_back("CheckBoxSystem " + range);
        ForwardingBox::CheckBoxSystem(port, err, reply, suppress, range);
    }
    void GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& unused) override {
        calls.push_back("GetVersionInfo");
        ForwardingBox::GetVersionInfo(port, err, reply, suppress, unused);
    }
    void ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                         const std::string& unused) override {
        calls.push_back("ReSendSignFiles");
        ForwardingBox::ReSendSignFiles(port, err, reply, suppress, unused);
    }
    // The three signing calls log only their name, not the document path, so a test can tell which
    // variant ran but not which file it signed.
    void Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
               bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("Sign_");
        ForwardingBox::Sign_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("SignElot_");
        ForwardingBox::SignElot_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("SignTest_");
        ForwardingBox::SignTest_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    // Logs the path before the base sets ok, so the entry records the request and not its outcome.
    void VerifySign(const std::string& filePath, bool& ok) override {
        calls.push_back("VerifySign " + filePath);
        ForwardingBox::VerifySign(filePath, ok);
    }
    // Returns the base's code unchanged, so the driver sees the real component's result.
    std::int16_t updateServer(const std::string& serial, bool unused) override {
        calls.push_back("updateServer " + serial);
        return ForwardingBox::updateServer(serial, unused);
    }
    void docsTypesView() override {
        calls.push_back("docsTypesView");
        ForwardingBox::docsTypesView();
    }
    void eFilesView(const std::string& serial, const std::string& title) override {
        calls.push_back("eFilesView " + serial);
        ForwardingBox::eFilesView(serial, title);
    }
    void zStatusView(const std::string& serial) override {
        calls.push_back("zStatusView " + serial);
        ForwardingBox::zStatusView(serial);
    }
    void webServer(const std::string& value) override {
        calls.push_back("webServer " + value);
        ForwardingBox::webServer(value);
    }
};

}  // namespace quon::testing
