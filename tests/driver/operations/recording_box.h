/*
 * Wraps a real IBox and forwards each call to it unchanged, first adding an entry to calls for
 * most of them. The entry is the method name, followed for some methods by the command, range,
 * path, serial or value it was given. The fixture builds it over the real component and hands it
 * to the driver, so tests can read calls, commands() or called() to see which requests were made
 * and in what order. Replies, error codes and out-parameters come only from the real box.
 * GetDllPath, signTest_Delete, updateServerTMP, inputMinistryKey, create_eRecord_from_string and
 * the property accessors other than the webServer setter forward without an entry.
 */
#pragma once
// The real device component with a log of what the driver asked of it, in
// order: "SendCommand_ Z/", "MakeZReport", "CheckBoxSystem 610-620", ... It
// changes nothing; the component and its device answer as they would.

#include <string>
#include <vector>

#include "common/device/ibox.h"

namespace quon::testing {

// Every override has the same shape: optionally log, then call the same method on real_ with the
// same arguments.
class RecordingBox final : public IBox {
public:
    // Holds a reference, not a copy, so the wrapped box must outlive the recorder; the fixture
    // declares component before box, which destroys box first.
    explicit RecordingBox(IBox& real) : real_(real) {}

    // One entry per logged call, oldest first. This class never clears it, so it covers everything
    // since construction.
    std::vector<std::string> calls;
    // Only the commands sent with SendCommand_.
    std::vector<std::string> commands() const {
        // Keeps only the entries that begin with "SendCommand_ " and strips those 13 characters,
        // in sending order: "SendCommand_ Z/" yields "Z/".
        std::vector<std::string> sent;
        for (const auto& call : calls)
            if (call.starts_with("SendCommand_ ")) sent.push_back(call.substr(13));
        return sent;
    }
    // Compares whole entries, so the argument must match too. "CheckBoxSystem 610-620" is found,
    // but "CheckBoxSystem" alone is not. The scan stops at the first match.
    bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err, std::string& reply,
                      bool suppress, const std::string& unused) override {
        // The entry is added before forwarding, so a call that throws inside the real box still
        // shows up in calls.
        calls.push_back("SendCommand_ " + command);
        real_.SendCommand_(port, command, err, reply, suppress, unused);
    }
    void MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                     const std::string& unused) override {
        calls.push_back("MakeZReport");
        real_.MakeZReport(port, err, reply, suppress, unused);
    }
    void CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& range) override {
        // The range goes into the entry, which lets a test tell which span of the device was
        // checked.
        calls.push_back("CheckBoxSystem " + range);
        real_.CheckBoxSystem(port, err, reply, suppress, range);
    }
    void GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& unused) override {
        calls.push_back("GetVersionInfo");
        real_.GetVersionInfo(port, err, reply, suppress, unused);
    }
    void ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                         const std::string& unused) override {
        calls.push_back("ReSendSignFiles");
        real_.ReSendSignFiles(port, err, reply, suppress, unused);
    }
    void Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
               bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("Sign_");
        real_.Sign_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                   std::string& signature, bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("SignElot_");
        real_.SignElot_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err,
                   std::string& signature, bool suppress, std::string& qrData, bool dos) override {
        calls.push_back("SignTest_");
        real_.SignTest_(port, documentPath, err, signature, suppress, qrData, dos);
    }
    void VerifySign(const std::string& filePath, bool& ok) override {
        // Logs the path of the file being verified; ok is set by the real box alone.
        calls.push_back("VerifySign " + filePath);
        real_.VerifySign(filePath, ok);
    }
    // Forwarded without an entry, so called() and calls never show it.
    void GetDllPath(std::string& dllDir, std::string& boxFiles) override { real_.GetDllPath(dllDir, boxFiles); }
    void signTest_Delete(std::string& serial, bool unused) override { real_.signTest_Delete(serial, unused); }
    std::int16_t updateServer(const std::string& serial, bool unused) override {
        // The serial goes into the entry, and the real box's return code is passed back untouched.
        calls.push_back("updateServer " + serial);
        return real_.updateServer(serial, unused);
    }
    std::int16_t updateServerTMP(std::string& serial, bool suppress, bool verbose) override {
        return real_.updateServerTMP(serial, suppress, verbose);
    }
    void docsTypesView() override {
        calls.push_back("docsTypesView");
        real_.docsTypesView();
    }
    void eFilesView(const std::string& serial, const std::string& title) override {
        // Both view calls log the serial they were asked for, but not the title.
        calls.push_back("eFilesView " + serial);
        real_.eFilesView(serial, title);
    }
    void zStatusView(const std::string& serial) override {
        calls.push_back("zStatusView " + serial);
        real_.zStatusView(serial);
    }
    void inputMinistryKey(const std::string& serial) override { real_.inputMinistryKey(serial); }
    long create_eRecord_from_string(const std::string& text) override { return real_.create_eRecord_from_string(text); }

    // The settings accessors pass straight through, so a value set through the recorder is what
    // the real box reads back later.
    bool createTaxFiles() const override { return real_.createTaxFiles(); }
    void createTaxFiles(bool value) override { real_.createTaxFiles(value); }
    bool sendTaxFiles() const override { return real_.sendTaxFiles(); }
    void sendTaxFiles(bool value) override { real_.sendTaxFiles(value); }
    std::string webServer() const override { return real_.webServer(); }
    void webServer(const std::string& value) override {
        // The only logged property setter, which records the server value the driver handed over.
        calls.push_back("webServer " + value);
        real_.webServer(value);
    }
    std::string QRServer() const override { return real_.QRServer(); }
    void QRServer(const std::string& value) override { real_.QRServer(value); }
    std::string sFieldDelimiter() const override { return real_.sFieldDelimiter(); }
    void sFieldDelimiter(const std::string& value) override { real_.sFieldDelimiter(value); }
    // Returns the real box's own record pointer; the recorder keeps no record of its own.
    ERecord* eRecord() override { return real_.eRecord(); }
    void set_eRecordNothing() override { real_.set_eRecordNothing(); }

private:
    IBox& real_;
};

}  // namespace quon::testing
