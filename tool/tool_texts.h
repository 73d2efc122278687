#pragma once
// The texts every OtherQuon window shares (UTF-8), as the system has always shown them.

namespace quon::tool::text {

// The title of every message box and task window.
inline constexpr const char* kTitle = "OtherQuon";
inline constexpr const char* kNoCommand = "Δέν Έχεται Ορίσει Παραμέτρους Εντολής !";
inline constexpr const char* kWrongCommand = "Δέν Έχεται Ορίσει Σωστές Παραμέτρους Εντολής !";
// The tooltip of every window's exit button.
inline constexpr const char* kExitTip = "Έξοδος ";

// FrmTst, the technicians' test window.
namespace tst {
inline constexpr const char* kCaption = "EAΦΔΣΣ  Test";
inline constexpr const char* kPortCaption = "QuonBox Port";
inline constexpr const char* kPasswordCaption = "PassWord";
inline constexpr const char* kPassword = "KRW";
inline constexpr const char* kSuppressCaption = "Supress Error Mode";
inline constexpr const char* kFileCaption = "Filename To Sign";
inline constexpr const char* kFileTypeCaption = "File Type (Dos = Check, Win = UnCheck)";
inline constexpr const char* kBoxFilesCaption = "Path to QuonBox Files";
inline constexpr const char* kZReport = "' Z ' Report";
inline constexpr const char* kSignFile = "Sign File ";
inline constexpr const char* kGetVersion = "Get Version";
inline constexpr const char* kReSign = "ReSign";
inline constexpr const char* kSendCommand = "SendCommand";
inline constexpr const char* kCheckDevice = "Check Device";
inline constexpr const char* kVerifySign = "VerifySign";
inline constexpr const char* kCommandPrompt = "Δώστε την εντολή ...";
inline constexpr const char* kParamReadError = "Λάθος στην ανάγνωση αρχείου Παραμέτρων";
// What the buttons write before a code, a signature and a verdict.
inline constexpr const char* kResultIs = "Result = ";
inline constexpr const char* kSignatureIs = "ΠΑΗΨΣ = ";
inline constexpr const char* kVerdictIs = "Result : ";
// No device component to test (the library is missing or of another interface).
inline constexpr const char* kComponentUnusable = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";
}  // namespace tst

}  // namespace quon::tool::text
