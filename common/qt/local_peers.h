#pragma once
// The programs of the system find each other by caption: each one listens on
// a local socket named after its caption, in the user's runtime folder; a
// program "exists" when a connection succeeds, and is asked to close by the
// close message: exactly the line "close\n", from a process of the same
// user. Nothing else that arrives on the socket has any effect.

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>

#include "common/platform.h"

namespace quon {

// The socket of a caption: <runtime folder>/quon-<caption>, or with a
// `space` (keeping tests apart) <runtime folder>/quon-<space>-<caption>.
QString peerSocketName(const std::string& caption, const QString& space = {});

class LocalPeerRegistry final : public IPeerRegistry {
public:
    explicit LocalPeerRegistry(QString space = {}) : space_(std::move(space)) {}
    bool exists(const std::string& caption) override;
    void askToClose(const std::string& caption) override;

private:
    QString space_;
};

// Listens on a program's caption and calls `onClose` with the asking
// process's id when the close message comes. A caption another running
// program listens on is never taken over (a lock file beside the socket is
// held while listening); the socket of a program that ended is.
class PeerListener final : public QObject {
public:
    PeerListener(const std::string& caption, std::function<void(pid_t)> onClose, const QString& space = {},
                 QObject* parent = nullptr);
    ~PeerListener() override;
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;
    bool listening() const { return server_.isListening(); }
    // Why it does not listen, when it does not.
    const QString& error() const { return error_; }

private:
    void accept();
    void read(QLocalSocket* client);

    QLocalServer server_;
    std::function<void(pid_t)> onClose_;
    QString error_;
    int lockFd_ = -1;                           // held while listening: the caption is this program's
    QHash<QLocalSocket*, QByteArray> pending_;  // what each client sent so far
};

}  // namespace quon
