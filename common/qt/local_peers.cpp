#include "common/qt/local_peers.h"

#include <QLocalSocket>
#include <unistd.h>

namespace quon {

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kCloseMessage = QByteArrayLiteral("close\n");
}  // namespace

QString peerSocketName(const std::string& caption, const QString& space) {
    const QString owner = space.isEmpty() ? QString::number(::getuid()) : space;
    return QStringLiteral("quon-%1-%2").arg(owner, QString::fromUtf8(caption.c_str()));
}

bool LocalPeerRegistry::exists(const std::string& caption) {
    QLocalSocket socket;
    socket.connectToServer(peerSocketName(caption, space_));
    bool connected = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return connected;
}

void LocalPeerRegistry::askToClose(const std::string& caption) {
    QLocalSocket socket;
    socket.connectToServer(peerSocketName(caption, space_));
    if (!socket.waitForConnected(kConnectTimeoutMs)) return;
    socket.write(kCloseMessage);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}

PeerListener::PeerListener(const std::string& caption, std::function<void()> onClose, const QString& space,
                           QObject* parent)
    : QObject(parent), onClose_(std::move(onClose)) {
    const QString name = peerSocketName(caption, space);
    server_.setSocketOptions(QLocalServer::UserAccessOption);  // only this user may ask us to close
    if (!server_.listen(name)) {
        // A socket left by a program that crashed: take its place.
        QLocalServer::removeServer(name);
        server_.listen(name);
    }
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(kCloseMessage.trimmed()) && onClose_) onClose_();
            });
        }
    });
}

}  // namespace quon
