#pragma once
// Whether a document that a point-of-sale program writes is finished.

#include <string>

namespace quon {

// When `path` + ".reIssue" exists, `path` becomes that name (the caller sees
// the change). The file is ready when it exists, is not empty, and no other
// process holds it open for writing or holds a lock on it: a document still
// being written is left for a later tick.
bool IsFileReady(std::string& path);

// The part of the test that looks at other processes: true when another
// process has the file open for writing or holds a lock on it.
bool heldByWriter(const std::string& path);

}  // namespace quon
