#pragma once
// The texts every OtherQuon window shares (UTF-8), as the system has always shown them.

namespace quon::tool::text {

// The title of every message box and task window.
inline constexpr const char* kTitle = "OtherQuon";
inline constexpr const char* kNoCommand = "Δέν Έχεται Ορίσει Παραμέτρους Εντολής !";
inline constexpr const char* kWrongCommand = "Δέν Έχεται Ορίσει Σωστές Παραμέτρους Εντολής !";
// The tooltip of every window's exit button.
inline constexpr const char* kExitTip = "Έξοδος ";

}  // namespace quon::tool::text
