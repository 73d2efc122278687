#pragma once
// The parameters window FrmParam ("Παράμετροι Οδηγού ΕΑΦΔΣΣ"): every key of
// Param.ini, the signature-files folder of quondll.ini, the port probe, the
// technicians' special-characters file and, in its right half, the layout
// editor of the inputs and outputs. Modal from the main window's menu; after
// a failed start-up it opens without blocking so that Param.ini can be put
// right. Every opening loads afresh; nothing is written until "save".

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "driver/output/printer_system.h"
#include "driver/params/layout_grid.h"
#include "driver/params/param_editor.h"

namespace quon {

class FrmParam final : public QDialog {
public:
    // The printers are those the layout editor's printer selection offers.
    FrmParam(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* parent = nullptr);

    // The inputs and outputs being edited (Param.ini's "fin" and "PrN", as
    // its bytes). Setting FileIn enables the FTP controls only for an FTP source.
    const std::string& FileIn() const { return fileIn_; }
    void setFileIn(const std::string& fileIn);
    const std::string& OutPrnNet() const { return outPrnNet_; }
    void setOutPrnNet(const std::string& outPrnNet) { outPrnNet_ = outPrnNet; }

    // The controls, by the names the system gives them.
    QComboBox* comList() const { return comList_; }
    QCheckBox* SupErr() const { return supErr_; }
    QCheckBox* Dos_() const { return dos_; }
    QCheckBox* AbortJobOnError() const { return abortJobOnError_; }
    QLineEdit* FileNameSuffix() const { return fileNameSuffix_; }
    QCheckBox* GetLogo() const { return getLogo_; }
    QCheckBox* ChkAuto() const { return chkAuto_; }
    QCheckBox* Elot_() const { return elot_; }
    QLineEdit* SignSt() const { return signSt_; }
    QLineEdit* SignEnd() const { return signEnd_; }
    QCheckBox* UsePR() const { return usePR_; }
    QLineEdit* IdTxt() const { return idTxt_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* TxtSeperator() const { return txtSeperator_; }
    QCheckBox* Cnv2437() const { return cnv2437_; }
    QLineEdit* BackupPath() const { return backupPath_; }
    QCheckBox* BackupCreateWZ() const { return backupCreateWZ_; }
    QCheckBox* BackupCreateDel() const { return backupCreateDel_; }
    QLineEdit* TxtSignFlag() const { return txtSignFlag_; }
    QRadioButton* Option1(int index) const { return option1_[index]; }
    QCheckBox* FtpUse() const { return ftpUse_; }
    QLineEdit* FtpInterval() const { return ftpInterval_; }
    QLabel* FtpIntervalCaption() const { return ftpIntervalCaption_; }
    QLineEdit* RootBox() const { return rootBox_; }
    QPushButton* CmdEScSeq() const { return cmdEScSeq_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cmDexit() const { return cmDexit_; }
    LayoutGrid* layoutGrid() const { return grid_; }
    // The caption painted red while its control has the focus.
    QWidget* captionOf(QWidget* control) const;

    // The window's actions, callable from tests.
    void save();
    void probePort();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(IPrinterSystem& printers, const ParamEditorDeps& deps);
    QWidget* buildLeftHalf();
    void loadControls();
    ParamWindowValues fromControls() const;
    // A code or interval that the driver could not read back; told, and false.
    bool numbersReadable() const;

    ParamEditor editor_;
    ParamWindowValues loaded_;
    std::string fileIn_;
    std::string outPrnNet_;
    std::map<QWidget*, QWidget*> captions_;
    std::map<QWidget*, bool> selectFirstTwo_;

    QComboBox* comList_;
    QCheckBox* supErr_;
    QCheckBox* dos_;
    QCheckBox* abortJobOnError_;
    QLineEdit* fileNameSuffix_;
    QCheckBox* getLogo_;
    QCheckBox* chkAuto_;
    QCheckBox* elot_;
    QLineEdit* signSt_;
    QLineEdit* signEnd_;
    QCheckBox* usePR_;
    QLineEdit* idTxt_;
    QLineEdit* text2_;
    QLineEdit* txtSeperator_;
    QLabel* txtSeperatorCaption_;
    QCheckBox* cnv2437_;
    QLineEdit* backupPath_;
    QCheckBox* backupCreateWZ_;
    QCheckBox* backupCreateDel_;
    QLineEdit* txtSignFlag_;
    QLabel* txtSignFlagCaption_;
    QRadioButton* option1_[3];
    QCheckBox* ftpUse_;
    QLineEdit* ftpInterval_;
    QLabel* ftpIntervalCaption_;
    QLineEdit* rootBox_;
    QPushButton* cmdEScSeq_;
    QPushButton* save_;
    QPushButton* cmDexit_;
    LayoutGrid* grid_;
};

// The window from the menu: modal, centred; returns when it closes.
void runParamWindow(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* mainWindow);
// After a failed start-up: shown without blocking, deleted when closed.
FrmParam* openParamWindow(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* mainWindow);

}  // namespace quon
