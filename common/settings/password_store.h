#pragma once
// cmb.res in the data folder: the access passwords, one record of 259
// bytes per level (1 the person in charge, 2 the operator): the level as a
// signed 32-bit little-endian number, then 255 bytes.
//
// A password is never kept, nor anything it could be got back from: the 255
// bytes hold a salted, slow hash of it as printable ASCII padded with spaces,
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// with a random salt per record, so that the same password gives another
// record in every installation. A record never written reads as 255 NULs: no
// password for that level. Passwords are the UTF-8 bytes typed, spaces
// included, and never logged.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quon {

inline constexpr const char* kPasswordFileName = "cmb.res";
inline constexpr std::size_t kPasswordRecordSize = 259;
inline constexpr std::size_t kPasswordFieldSize = 255;
inline constexpr int kAdministratorLevel = 1;
inline constexpr int kOperatorLevel = 2;
// The security window takes at most this many characters; a longer text is
// never stored, so a longer one typed at the login never matches.
inline constexpr std::size_t kPasswordMaxCharacters = 20;
// Hashing rounds of a new record: about 50-100 ms here, slow enough to make
// guessing from a copied file costly, short enough for a login.
inline constexpr unsigned kPasswordIterations = 300'000;

// The 255 bytes of the level's record; 255 NULs when it was never written
// (a missing file is created empty), 255 bytes of code 255 when the file
// cannot be read — nothing typed matches those.
std::string readPassword(const std::filesystem::path& appFolder, int level);

// Stores `text` as the password of level 1 or 2, hashed with `iterations`
// rounds; the other record stays as it was. 0, or -1 for another level, a
// text longer than kPasswordMaxCharacters, or a file that cannot be read or
// written.
int savePassword(const std::filesystem::path& appFolder, int level, std::string_view text,
                 unsigned iterations = kPasswordIterations);

// Whether `text` is the password of the level: hashed with the record's salt
// and rounds and compared in constant time. False for a level without a
// password, an unreadable file or a record that is not a hash of this kind.
bool checkPassword(const std::filesystem::path& appFolder, int level, std::string_view text);

// Why cmb.res cannot be read — the file, the reason, and the group that owns
// it, whose members may read it — or nothing when it can be read (or is not
// there). A password file that cannot be read opens nothing but the master
// code; this says why, so that the user is told instead of left to believe a
// password is set.
std::optional<std::string> passwordFileProblem(const std::filesystem::path& appFolder);

// True when neither level has a password.
bool passwordsEmpty(const std::filesystem::path& appFolder);

}  // namespace quon
