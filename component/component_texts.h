#pragma once
// The texts the component's parts share (UTF-8): its message boxes and the
// error texts it answers with.

namespace quon::component::texts {

inline constexpr const char* kBoxTitle = "ΕΑΦΔΣΣ";   // the title of the component's message boxes
inline constexpr const char* kErrorWord = "Λάθος ";  // before an error code
inline constexpr const char* kUnreadableReply = "Μη αναγνώσιμη απάντηση ΕΑΦΔΣΣ";
inline constexpr const char* kFilesProblem =
    "Πρόβλημα στην δημιουργία αρχείων ΕΑΦΔΣΣ: ";  // then why the signature files were not written

}  // namespace quon::component::texts
