#pragma once
// frmParam: the parameters window of quonUpdater. It shows Param3.ini (the
// file, not the settings in use), marks itself changed on any edit, saves
// through Param3.iniTMP and makes the saved settings current, and asks before
// a close throws changes away.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <filesystem>

#include "common/prompter.h"
#include "common/qt/unsaved_edits.h"

namespace quon::updater {

class FrmParam final : public QDialog, public HoldsUnsavedEdits {
public:
    FrmParam(IPrompter& prompter, std::filesystem::path appFolder, QWidget* parent = nullptr);

    bool Changed() const { return changed_; }
    void setChanged(bool changed);

    void saveClick();

    // The program ends on a request from outside: nobody is asked.
    bool hasUnsavedEdits() const override { return changed_; }
    void dropUnsavedEdits() override { setChanged(false); }

    QCheckBox* bautoStart() const { return bautoStart_; }
    QCheckBox* bverbose() const { return bverbose_; }
    QCheckBox* bSupressError() const { return bSupressError_; }
    QPlainTextEdit* txtBoxes() const { return txtBoxes_; }
    QLineEdit* txtlat() const { return txtlat_; }
    QToolButton* save() const { return save_; }
    QToolButton* cmDexit() const { return cmDexit_; }

    void done(int result) override;  // every way out passes the close question

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();

    IPrompter& prompter_;
    std::filesystem::path appFolder_;
    bool changed_ = false;
    QCheckBox* bautoStart_;
    QCheckBox* bverbose_;
    QCheckBox* bSupressError_;
    QPlainTextEdit* txtBoxes_;
    QLineEdit* txtlat_;
    QToolButton* save_;
    QToolButton* cmDexit_;
};

}  // namespace quon::updater
