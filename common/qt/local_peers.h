#pragma once
// The programs of the system find each other by caption: each one listens on
// a local socket named after its caption; "exists" means a connection
// succeeds, "close" is a message on it.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

#include "common/platform.h"

namespace quon {

// The socket name of a caption. `space` keeps separate installations (and
// tests) apart; the default is the user's own.
QString peerSocketName(const std::string& caption, const QString& space = {});

class LocalPeerRegistry final : public IPeerRegistry {
public:
    explicit LocalPeerRegistry(QString space = {}) : space_(std::move(space)) {}
    bool exists(const std::string& caption) override;
    void askToClose(const std::string& caption) override;

private:
    QString space_;
};

// Listens on a program's caption and calls `onClose` when asked to close.
class PeerListener final : public QObject {
public:
    PeerListener(const std::string& caption, std::function<void()> onClose, const QString& space = {},
                 QObject* parent = nullptr);
    bool listening() const { return server_.isListening(); }

private:
    QLocalServer server_;
    std::function<void()> onClose_;
};

}  // namespace quon
