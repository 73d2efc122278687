#pragma once
// Trust on first use for TLS servers no trusted authority vouches for (small
// FTP servers with a certificate they made themselves): the first time such
// a server is met, its public key (tls_pin.h) is pinned and the connection
// goes ahead; from then on only that key is accepted from that server.
// Another one is refused with a message that names the new fingerprint and
// the file to delete to accept it.
//
// A server that has once shown a certificate a trusted authority vouches for
// is noted too (no pin is needed for it): later, a certificate no authority
// vouches for is refused for it, as it would be without trust on first use,
// so that a man in the middle cannot have his own pinned at a server that
// never needed a pin.
//
// One small file per server, named by its host and port
// ("ftp.example.com_21.pin"), in a folder of the program's records, so that
// it can be read and deleted by hand:
//   # comment lines and blank lines
//   public-key-sha256 AB:CD:...    (the pinned key; more such lines: each is accepted)
//   trusted-authority              (the server is vouched for by an authority)
// Written whole (a new file renamed over the old one) under a lock shared by
// every process that uses the folder; read with a UTF-8 byte-order mark
// skipped, a line that cannot be used named with its number.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace quon {

struct TlsVerdict {
    bool accepted = false;
    std::string problem;  // why not, for the log: what to do about it included
};

class TlsPinStore {
public:
    explicit TlsPinStore(std::filesystem::path folder);

    // The certificate of `host` at `port` with this public-key fingerprint:
    // `vouched` when a trusted authority vouches for it (for that host).
    // First use of an unvouched one pins it (and logs it); one that cannot be
    // pinned is refused.
    TlsVerdict admit(const std::string& host, int port, const std::string& fingerprint, bool vouched);

    std::filesystem::path fileOf(const std::string& host, int port) const;

private:
    struct Entry {
        bool vouched = false;
        std::vector<std::string> keys;
        bool empty() const { return !vouched && keys.empty(); }
    };
    Result<Entry> read(const std::filesystem::path& file) const;
    TlsVerdict judge(const std::filesystem::path& file, const Entry& entry, const std::string& fingerprint) const;
    Status write(const std::filesystem::path& file, const std::string& server, const std::string& line) const;

    std::filesystem::path folder_;
};

}  // namespace quon
