#pragma once
// The document layout editor as the parameters window shows it: 30 field
// boxes in three columns and ten rows, only their title lines showing except
// the one box that is expanded. It is filled from Param.ini's "fin" and "PrN"
// lists and hands them back rebuilt after every confirmation or clearing.

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/prompter.h"
#include "driver/output/printer_system.h"
#include "driver/params/ctrl_inout.h"
#include "driver/params/frm_printer_select.h"
#include "driver/params/layout_editor.h"

namespace quon {

struct LayoutGridDeps {
    IPrompter& prompter;
    IPrinterSystem& printers;
    std::filesystem::path appFolder;  // printerNFonts.Dat lies here
    // The font chooser of the printer selection; empty: the system's font dialog.
    FontChooser chooseFont;
    // The printer selection behind ">"; empty: the printer selection window.
    std::function<std::optional<clsPRSelect>(const std::string& title)> selectPrinter;
};

class LayoutGrid final : public QWidget {
public:
    explicit LayoutGrid(LayoutGridDeps deps, QWidget* parent = nullptr);

    // The lists as Param.ini holds them (Windows-1253 bytes); no box expanded.
    void fill(const std::string& fileIn, const std::string& outPrnNet);
    // After a confirmation or a clearing: both lists rebuilt from all boxes.
    std::function<void(const std::string& fileIn, const std::string& outPrnNet)> listsChanged;

    CtrlInout* box(int index) const;
    int expandedIndex() const { return editor_.expandedIndex(); }

private:
    void clicked(int k);
    void confirmed(int k);
    void cleared(int k);
    void chooseOutput(int k);
    void showLists();
    void showExpansion();

    LayoutGridDeps d_;
    LayoutEditor editor_;
    std::array<CtrlInout*, kLayoutBoxCount> boxes_{};
};

}  // namespace quon
