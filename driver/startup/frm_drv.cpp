/*
 * Builds the main window's labels, browser, menus and tray icon, and forwards clicks, key presses,
 * tray activations and window activations to the attached MainWindowController, which sets states
 * back through the IMainWindowView methods. Every menu action starts disabled and is enabled only
 * once wire gives it a handler and the controller has not asked it off. Ending takes two paths:
 * exitProgram ends signing and then the program, while the close box only unloads through the
 * controller, which may keep signing running. Nothing reaches the controller before attach.
 */
#include "driver/startup/frm_drv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "common/log.h"
#include "common/qt/window_functions.h"
#include "common/wildcard.h"
#include "driver/startup/pictures.h"
#include "driver/startup/program_end.h"

namespace quon {

namespace {
// Both overloads convert by explicit length, so the whole byte range is taken rather than stopping
// at a terminator.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

const char* const kFileListHeader = "Λίστα Αρχείων Υπογραφών ΕΑΦΔΣΣ ";
const char* const kTrayTip = "Μενού Εργασιών ΕΑΦΔΣΣ  [Διπλό Κλικ για Εμφάνιση]";
// The codes handed to the controller's trayMessage; only double-click and context activations are
// forwarded.
constexpr int kTrayDoubleClick = 515;
constexpr int kTrayRightButton = 516;

// A substring test: a name counts when it contains any of the four suffixes anywhere, so
// "x_a.txt.bak" counts too.
bool isSignatureFile(const QString& name) {
    for (const char* kind : {"_a.txt", "_b.txt", "_c.txt", "_e.txt"})
        if (name.contains(QLatin1String(kind))) return true;
    return false;
}
}  // namespace

FrmDrv::FrmDrv() {
    setObjectName(QStringLiteral("FrmDrv"));
    setWindowIcon(driverIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    logo_ = new QLabel(central);
    logo_->setObjectName(QStringLiteral("Logo"));
    logo_->setPixmap(logoPicture(420, 56));
    // Strong focus and the filter let the logo receive the key presses that show or hide the
    // technician test item.
    logo_->setFocusPolicy(Qt::StrongFocus);
    logo_->installEventFilter(this);
    layout->addWidget(logo_);

    auto* statusRow = new QGridLayout();
    statusRow->addWidget(new QLabel(QString::fromUtf8("Κατάσταση ΕΑΦΔΣΣ"), central), 0, 0);
    statusRow->addWidget(new QLabel(QString::fromUtf8("Κατάσταση Οδηγού"), central), 1, 0);
    layout->addLayout(statusRow);

    statBox_ = new QLabel(central);
    statBox_->setObjectName(QStringLiteral("StatBox"));
    statBox_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statBox_->setAlignment(Qt::AlignCenter);
    // Focusable so that a key press, like a click, reaches the filter and asks the controller to
    // search for the device.
    statBox_->setFocusPolicy(Qt::StrongFocus);
    statBox_->installEventFilter(this);
    statBox_->setStyleSheet(QStringLiteral("color: #C00000"));
    statusRow->addWidget(statBox_, 0, 1);

    statDll_ = new QLabel(central);
    statDll_->setObjectName(QStringLiteral("StatDll"));
    statDll_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statDll_->setAlignment(Qt::AlignCenter);
    statusRow->addWidget(statDll_, 1, 1);
    statusRow->setColumnStretch(1, 1);

    buildBrowser(central);
    layout->addWidget(drives_);
    layout->addWidget(folderList_, 1);
    layout->addWidget(fileHeader_);
    layout->addWidget(fileList_, 2);
    setCentralWidget(central);

    buildMenus();
    tray_ = new QSystemTrayIcon(driverIcon(), this);
    tray_->setToolTip(q(std::string_view(kTrayTip)));
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Tray activations before attach are dropped.
        if (!controller_) return;
        if (reason == QSystemTrayIcon::DoubleClick) controller_->trayMessage(kTrayDoubleClick);
        else if (reason == QSystemTrayIcon::Context)
            controller_->trayMessage(kTrayRightButton);
    });
    resize(460, 560);
    // By default ending quits the event loop; endProgram can be replaced, and exitProgram and
    // closeEvent call it only when set.
    endProgram = [] { QApplication::quit(); };
}

FrmDrv::~FrmDrv() = default;

void FrmDrv::attach(MainWindowController& controller) { controller_ = &controller; }

void FrmDrv::buildMenus() {
    std::size_t count = 0;
    const MenuEntry* entries = menuEntries(count);
    std::map<MenuItem, QMenu*> menus;
    trayMenu_ = new QMenu(this);

    // An entry with children is a menu; the others are actions.
    std::set<MenuItem> parents;
    // A first pass finds every entry that some other entry names as parent, since whether an entry
    // becomes a menu or an action must be known before it is created. An entry whose parent is
    // itself is top level.
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].parent != entries[i].item) parents.insert(entries[i].parent);

    for (std::size_t i = 0; i < count; ++i) {
        const MenuEntry& e = entries[i];
        const bool topLevel = e.parent == e.item;
        // Relies on a parent entry coming before its children in the table, so menus already holds
        // it.
        QMenu* owner = topLevel ? nullptr : menus[e.parent];
        if (parents.count(e.item)) {
            // Top-level menus go to the tray menu or the menu bar by their trayMenu flag;
            // top-level plain actions below always go to the tray menu.
            QMenu* menu = topLevel ? (e.trayMenu ? trayMenu_->addMenu(q(e.caption)) : menuBar()->addMenu(q(e.caption)))
                                   : owner->addMenu(q(e.caption));
            menus[e.item] = menu;
            actions_[e.item] = menu->menuAction();
            continue;
        }
        QAction* action = topLevel ? trayMenu_->addAction(q(e.caption)) : owner->addAction(q(e.caption));
        // Enabling is left to applyEnabled, once the item is wired and requested.
        action->setEnabled(false);
        actions_[e.item] = action;
    }
    // Hidden until the s/σ key on the logo toggles it.
    actions_[MenuItem::TechnicianTest]->setVisible(false);

    wire(MenuItem::Exit, [this] { exitProgram("the Έξοδος menu was chosen"); });
    wire(MenuItem::TrayExit, [this] {
        // The tray's exit works only while the main Exit item is enabled, so the tray cannot end
        // the program when the menu bar would refuse.
        if (actions_[MenuItem::Exit]->isEnabled()) exitProgram("the tray menu's Έξοδος was chosen");
    });
    wire(MenuItem::TrayControlCentre, [this] { showNormal(); });
}

void FrmDrv::buildBrowser(QWidget* parent) {
    drives_ = new QComboBox(parent);
    drives_->setObjectName(QStringLiteral("Drive1"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) drives_->addItem(volume.rootPath());
    connect(drives_, &QComboBox::textActivated, this, [this](const QString& root) { showFolder(root); });

    folderList_ = new QListWidget(parent);
    folderList_->setObjectName(QStringLiteral("Dir1"));
    connect(folderList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showFolder(QDir(currentFolder_).absoluteFilePath(item->text())); });
    // A single click re-points the file list too.
    connect(folderList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString folder = QDir::cleanPath(QDir(currentFolder_).absoluteFilePath(item->text()));
        fileList_->clear();
        for (const std::string& name : listFiles(folder.toStdString(), "*")) fileList_->addItem(q(name));
    });

    fileHeader_ = new QLabel(q(std::string_view(kFileListHeader)), parent);
    fileHeader_->setObjectName(QStringLiteral("FileHeader"));
    fileHeader_->installEventFilter(this);

    fileList_ = new QListWidget(parent);
    fileList_->setObjectName(QStringLiteral("File1"));
    connect(fileList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (isSignatureFile(item->text()) && openSignatureFile_)
            openSignatureFile_(QDir(currentFolder_).absoluteFilePath(item->text()));
    });
}

void FrmDrv::showFolder(const QString& folder) {
    currentFolder_ = QDir::cleanPath(folder);
    folderList_->clear();
    // Listed first so the user can climb; cleanPath in showFolder folds the ".." away.
    folderList_->addItem(QStringLiteral(".."));
    for (const std::string& name : listFolders(currentFolder_.toStdString())) folderList_->addItem(q(name));
    fileList_->clear();
    for (const std::string& name : listFiles(currentFolder_.toStdString(), "*")) fileList_->addItem(q(name));
}

void FrmDrv::refreshFileList() {
    // The header stays bold while the list is rebuilt, as a sign that work is going on.
    QFont bold = fileHeader_->font();
    bold.setBold(true);
    fileHeader_->setFont(bold);
    fileList_->clear();
    for (const std::string& name : listFiles(currentFolder_.toStdString(), "*")) fileList_->addItem(q(name));
    const int n = fileList_->count();
    // Selects the last row, then the one before it. With 5 files, row 4 and then row 3 become
    // current; with 0 or 1 file nothing is selected.
    if (n > 1) {
        fileList_->setCurrentRow(n - 1);
        fileList_->setCurrentRow(n - 2);
    }
    bold.setBold(false);
    fileHeader_->setFont(bold);
}

void FrmDrv::wire(MenuItem item, std::function<void()> action) {
    wired_.insert(item);
    QAction* a = actions_[item];
    // Dropping earlier connections makes wiring an item again replace its handler instead of
    // adding a second.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    connect(a, &QAction::triggered, this, [this, item, a, action = std::move(action)] {
        // Qt flips a checkable item's mark before this runs; the mark is the
        // program's state, which only the program changes.
        if (a->isCheckable()) a->setChecked(menuChecked(item));
        action();
    });
    applyEnabled(item);
}

void FrmDrv::applyEnabled(MenuItem item) {
    auto requested = requested_.find(item);
    // An item the controller never asked about counts as wanted; TrayRestore is never enabled,
    // whatever is asked.
    bool wanted = requested == requested_.end() || requested->second;
    actions_[item]->setEnabled(wired_.count(item) && wanted && item != MenuItem::TrayRestore);
}

QAction* FrmDrv::action(MenuItem item) const {
    auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

void FrmDrv::setStatBox(const std::string& utf8) { statBox_->setText(q(utf8)); }
void FrmDrv::setStatDll(const std::string& utf8) { statDll_->setText(q(utf8)); }

void FrmDrv::setMenuEnabled(MenuItem item, bool enabled) {
    // The request is kept, so an item wired later still honours it.
    requested_[item] = enabled;
    applyEnabled(item);
}

void FrmDrv::setMenuVisible(MenuItem item, bool visible) { actions_[item]->setVisible(visible); }
void FrmDrv::setMenuChecked(MenuItem item, bool checked) {
    checked_[item] = checked;
    QAction* a = actions_[item];
    // The first mark makes the item checkable; checked_ holds the mark that wire's handler
    // restores after Qt flips it.
    a->setCheckable(true);
    a->setChecked(checked);
}

bool FrmDrv::menuChecked(MenuItem item) const {
    auto it = checked_.find(item);
    return it != checked_.end() && it->second;
}

void FrmDrv::minimize() { showMinimized(); }

void FrmDrv::setMenuCaption(MenuItem item, const std::string& utf8) { actions_[item]->setText(q(utf8)); }
void FrmDrv::setCaption(const std::string& utf8) { setWindowTitle(q(utf8)); }

void FrmDrv::repaint() {
    QMainWindow::repaint();
    // Paints what is pending now, skipping user input so no click is handled in the middle of the
    // caller's work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmDrv::pointSignatureBrowser(const std::filesystem::path& folder) {
    // A path that is not an existing folder leaves the browser as it was.
    if (QFileInfo(q(folder.string())).isDir()) showFolder(q(folder.string()));
}

void FrmDrv::addTrayIcon() { tray_->show(); }
void FrmDrv::removeTrayIcon() { tray_->hide(); }
void FrmDrv::hideToTray() { hide(); }

void FrmDrv::showNormal() {
    QMainWindow::showNormal();
    activateWindow();
}

void FrmDrv::popupTrayMenu() { trayMenu_->popup(QCursor::pos()); }

void FrmDrv::removeCloseBox() { quon::removeCloseBox(*this); }
void FrmDrv::setOnTop(bool on) { quon::setOnTop(*this, on); }
void FrmDrv::removeMinBox() { quon::removeMinBox(*this); }

bool FrmDrv::event(QEvent* e) {
    // An activation still queued when the window was closed is none: it
    // would keep the program alive after the signing window goes.
    if (e->type() == QEvent::WindowActivate && controller_ && !unloaded_) {
        // The controller's activate returns true when it showed a box; the activation that follows
        // once that box closes is skipped, so the window does not run it again.
        if (ignoreNextActivation_) {
            // The window came back from the box its own activation showed.
            ignoreNextActivation_ = false;
        } else {
            ignoreNextActivation_ = controller_->activate();
        }
    }
    return QMainWindow::event(e);
}

void FrmDrv::changeEvent(QEvent* e) {
    // Minimising hides the window to the tray only when the controller asks for it; otherwise it
    // stays minimised on the taskbar.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && controller_ && controller_->hideOnMinimize()) hide();
    QMainWindow::changeEvent(e);
}

void FrmDrv::exitProgram(const std::string& reason) {
    logProgramEnd(reason);
    // Set before close so closeEvent neither logs a second end nor calls endProgram itself.
    exiting_ = true;
    if (controller_) controller_->endSigning();
    close();
    if (endProgram) endProgram();
}

void FrmDrv::closeEvent(QCloseEvent* e) {
    e->accept();
    bool signingGoesOn = false;
    // The controller unloads once, however many close events come; its answer tells whether
    // signing goes on.
    if (!unloaded_ && controller_) {
        unloaded_ = true;
        signingGoesOn = controller_->unload();
    }
    if (exiting_) return;  // exitProgram ends the program
    if (signingGoesOn) {
        logLine("the main window was closed; signing goes on, and the program ends when its window closes");
        return;
    }
    logProgramEnd("the main window was closed");
    if (endProgram) endProgram();
}

bool FrmDrv::eventFilter(QObject* watched, QEvent* e) {
    if (watched == statBox_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        if (controller_) controller_->searchDevice();
        // Returning true consumes the press, so the label does nothing else with it.
        return true;
    }
    if (watched == fileHeader_ && e->type() == QEvent::MouseButtonPress) {
        // The click is consumed here as well, so only the refresh happens.
        refreshFileList();
        return true;
    }
    if (watched == logo_ && e->type() == QEvent::KeyPress) {
        const QString key = static_cast<QKeyEvent*>(e)->text();
        // Latin and Greek s in either case, so the key works under both keyboard layouts.
        if (key == QLatin1String("s") || key == QLatin1String("S") || key == QString::fromUtf8("Σ") ||
            key == QString::fromUtf8("σ")) {
            QAction* test = actions_[MenuItem::TechnicianTest];
            test->setVisible(!test->isVisible());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace quon
