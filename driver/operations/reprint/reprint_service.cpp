#include "driver/operations/reprint/reprint_service.h"

#include "driver/output/qr_picture.h"

namespace quon {

ReprintService::ReprintService(ReprintServiceDeps d)
    : raw_(d.printers, d.appFolder),
      printOut_(d.printOutput),
      reprint_{d.drv, d.flags, d.prompter, d.box, raw_, printOut_, d.runner, d.appFolder, d.currentFolder, d.showStatus,
               // A printer output carries the QR code of the stored QR data.
               [bitmap = qrBitmapPath(d.appFolder)](const std::string& qr) {
                   return QrPicture(qr, bitmap) ? bitmap : std::filesystem::path();
               }},
      reissue_{d.drv, d.prompter, d.box, d.signingRunning, d.currentFolder, d.appFolder} {}

}  // namespace quon
