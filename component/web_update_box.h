#pragma once
// The device component: every operation of IBox over the device links, with
// the signature files, the journal and the tax upload of this folder.
// Built into libquondll_webupdate.so (factory.cpp); tests make one directly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/device/ibox.h"
#include "component/component_context.h"
#include "component/tax_upload.h"

namespace quon::emulator {
class DeviceModel;
}
namespace quon::link {
class IRequestHandler;
}

namespace quon::component {

class WebUpdateBox final : public IBox {
public:
    // `folder` is the component's folder; `host` shows its messages.
    WebUpdateBox(std::filesystem::path folder, IPrompter& host,
                 std::shared_ptr<const IClock> clock = std::make_shared<SystemClock>());

    void SendCommand_(const std::string& port, const std::string& command, std::int16_t& err, std::string& reply,
                      bool suppress, const std::string& unused) override;
    void MakeZReport(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                     const std::string& unused) override;
    void CheckBoxSystem(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& range) override;
    void GetVersionInfo(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                        const std::string& unused) override;
    void ReSendSignFiles(const std::string& port, std::int16_t& err, std::string& reply, bool suppress,
                         const std::string& unused) override;
    void Sign_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
               bool suppress, std::string& qrData, bool dos) override;
    void SignElot_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override;
    void SignTest_(const std::string& port, const std::string& documentPath, std::int16_t& err, std::string& signature,
                   bool suppress, std::string& qrData, bool dos) override;
    void VerifySign(const std::string& filePath, bool& ok) override;
    void GetDllPath(std::string& dllDir, std::string& boxFiles) override;
    void signTest_Delete(std::string& serial, bool unused) override;
    std::int16_t updateServer(const std::string& serial, bool unused) override;
    std::int16_t updateServerTMP(std::string& serial, bool suppress, bool verbose) override;
    void docsTypesView() override;
    void eFilesView(const std::string& serial, const std::string& title) override;
    void zStatusView(const std::string& serial) override;
    void inputMinistryKey(const std::string& serial) override;
    long create_eRecord_from_string(const std::string& text) override;

    bool createTaxFiles() const override { return createTaxFiles_; }
    void createTaxFiles(bool value) override { createTaxFiles_ = value; }
    bool sendTaxFiles() const override { return sendTaxFiles_; }
    void sendTaxFiles(bool value) override { sendTaxFiles_ = value; }
    std::string webServer() const override { return webServer_; }
    void webServer(const std::string& value) override { webServer_ = value; }
    std::string QRServer() const override { return qrServer_; }
    void QRServer(const std::string& value) override { qrServer_ = value; }
    std::string sFieldDelimiter() const override { return delimiter_; }
    void sFieldDelimiter(const std::string& value) override { delimiter_ = value; }
    ERecord* eRecord() override { return eRecord_ ? &*eRecord_ : nullptr; }
    void set_eRecordNothing() override { eRecord_.reset(); }
    void nextSigningId(const std::string& id) override { nextSigningId_ = id; }
    std::string uploadNotice() const override { return uploadNotice_; }
    bool signedOnEmulatedDevice() const override { return signedOnEmulated_; }

    // For tests and tools: the device hosted in-process for an "emulated" port.
    std::shared_ptr<emulator::DeviceModel> emulatedDevice(const std::string& port);
    // Puts a device object of this process on a port, in place of the port map.
    void attachDevice(const std::string& port, std::shared_ptr<link::IRequestHandler> device);
    // How long an upload may take.
    void setUploadTimeout(long milliseconds) { uploadTimeoutMs_ = milliseconds; }

private:
    enum class SignKind { Normal, Elot, Test };
    void sign(SignKind kind, const std::string& port, const std::string& documentPath, std::int16_t& err,
              std::string& signature, bool suppress, std::string& qrData);
    // The component's own error box, unless suppressed. `text` is Windows-1253.
    void showError(bool suppress, std::int16_t code, const std::string& text);
    void remember(const std::string& port) { lastPort_ = port; }
    // A device whose tax files are kept while sending is on gets its first
    // upload record, so that quonUpdater serves it without a manual step.
    void serveFromNowOn(const std::string& serial);
    // Tells the shop, once, of every Z the server refused for good.
    void reportSetAside(const std::string& serial, const std::vector<RefusedZ>& refused, bool suppress);

    ComponentContext context_;
    bool createTaxFiles_ = false;
    bool sendTaxFiles_ = false;
    std::string webServer_;
    std::string qrServer_;
    std::string delimiter_;
    std::optional<ERecord> eRecord_;
    std::string nextSigningId_;      // for the next signing only
    std::string uploadNotice_;       // of the last upload
    bool signedOnEmulated_ = false;  // the last signing went to the emulated device
    std::string lastPort_ = "com1";  // for the calls that name no port
    long uploadTimeoutMs_ = 30000;
};

// The component's version, for GetVersionInfo: the programs' one version
// (project() in CMakeLists.txt).
extern const char* const kComponentVersion;
inline constexpr const char* kComponentAuthor = "QuonDriver Linux";

}  // namespace quon::component
