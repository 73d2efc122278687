/*
 * A Google Test fixture that builds QuonDriverApp from its real parts in fresh temporary folders,
 * with the prompter scripted. The constructor writes a port map for the emulated device, makes the
 * device component on the component folder and writes Param2.ini. A test then adjusts Param.ini or
 * Param2.ini with param and param2 and calls start. After that, window, drv, statBox, enabled and
 * checked reach into the running app. The destructor puts a default clsProp back.
 */
#pragma once
// QuonDriver put together as the program does it — its real windows on the
// offscreen platform, the real device component with its device in-process —
// in private folders, with the prompter scripted. Every GUI test of the
// driver starts from here.

#include <gtest/gtest.h>

#include <QUuid>
#include <memory>
#include <string>

#include "common/process_runner.h"
#include "common/qt/instance_lock.h"
#include "common/qt/local_peers.h"
#include "common/settings/cls_prop.h"
#include "component/web_update_box.h"
#include "driver/output/cups_printer_system.h"
#include "driver/output/qt_graphic_printer.h"
#include "driver/startup/quon_driver_app.h"
#include "support/qt_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {

class DriverAppTest : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order of this list: the TempDirs come
    // first, so lockDir_ exists before instance_ takes its path, and space_ is set before peers_
    // uses it.
    DriverAppTest()
        : space_(QUuid::createUuid().toString(QUuid::Id128)),
          peers_(space_),
          instance_(QStringLiteral("QuonDriver"), QString::fromStdString((lockDir_ / "QuonDriver.lock").string())) {
        qtApp();
        // A 200 ms timeout and no retries keep a test that meets an unanswered call from waiting
        // long.
        componentDir_.write("quonports.ini", "* = emulated timeout=200 retries=0\r\n");
        box_ = std::make_unique<component::WebUpdateBox>(componentDir_.path(), prompter_);
        box_->createTaxFiles(true);
        box_->sFieldDelimiter("/");
        param2(true);
    }
    // Putting a default clsProp back keeps settings installed by one test from leaking into the
    // next.
    ~DriverAppTest() override { SetProp(clsProp{}); }

    // Param2.ini with tax keeping on or off.
    void param2(bool keepTaxFiles) {
        clsProp p;
        p.createTaxFiles = keepTaxFiles;
        p.sDelimiter = "/";
        // The settings are saved to the application folder first and then installed from there, so
        // the file and the loaded values agree.
        saveParam2(appDir_.path(), p);
        installParam2(appDir_.path());
    }
    void param(const std::string& content) { appDir_.write("Param.ini", content); }

    QuonDriverApp& start(const std::string& commandLine) {
        // The lambda returns box_ at the time of each call rather than a copy. box_ is declared
        // before app_, so it is destroyed after app_ and outlives every call the app makes through
        // it.
        app_ = std::make_unique<QuonDriverApp>(AppEnvironment{prompter_, [this] { return box_.get(); }, peers_, runner_,
                                                              instance_, appDir_.path(), currentDir_.path(),
                                                              driveDir_.path(), printers_, graphic_, clock_});
        // started_ keeps the result of start for tests that check how the start went.
        started_ = app_->start(commandLine);
        return *app_;
    }
    // window and the helpers below dereference the app, so they may only be called after start.
    FrmDrv& window() { return *app_->window(); }
    DriverState& drv() { return app_->controller()->state(); }
    std::string statBox() { return window().StatBox()->text().toStdString(); }
    bool enabled(MenuItem item) { return window().action(item)->isEnabled(); }
    bool checked(MenuItem item) { return window().action(item)->isChecked(); }

    TempDir componentDir_, appDir_, currentDir_, driveDir_, lockDir_;
    ScriptedPrompter prompter_;
    QString space_;
    LocalPeerRegistry peers_;
    PosixProcessRunner runner_;
    InstanceLock instance_;
    CupsPrinterSystem printers_;
    QtGraphicPrinter graphic_;
    SystemClock clock_;
    std::unique_ptr<component::WebUpdateBox> box_;
    std::unique_ptr<QuonDriverApp> app_;
    QuonDriverApp::Started started_{};
};

}  // namespace quon::testing
