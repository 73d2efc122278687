#include "common/qt/local_peers.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quon {

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kCloseMessage = QByteArrayLiteral("close\n");
// A client has this long and this many bytes to say its one line; a program
// keeps this many clients at once. Anything beyond is dropped, so no client
// can hold the program up or fill its memory.
constexpr int kClientTimeMs = 2000;
constexpr qsizetype kLineLimit = 64;
constexpr qsizetype kClientLimit = 8;

QString runtimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The user id of the process at the other end, or -1 when it cannot be told.
long long peerUid(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.uid;
}

pid_t peerPid(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.pid;
}

bool answers(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    bool connected = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return connected;
}
}  // namespace

QString peerSocketName(const std::string& caption, const QString& space) {
    const QString name = QString::fromUtf8(caption.c_str());
    return runtimeFolder() + QStringLiteral("/quon-") + (space.isEmpty() ? name : space + QLatin1Char('-') + name);
}

bool LocalPeerRegistry::exists(const std::string& caption) { return answers(peerSocketName(caption, space_)); }

void LocalPeerRegistry::askToClose(const std::string& caption) {
    QLocalSocket socket;
    socket.connectToServer(peerSocketName(caption, space_));
    if (!socket.waitForConnected(kConnectTimeoutMs)) return;
    socket.write(kCloseMessage);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}

PeerListener::PeerListener(const std::string& caption, std::function<void(pid_t)> onClose, const QString& space,
                           QObject* parent)
    : QObject(parent), onClose_(std::move(onClose)) {
    const QString name = peerSocketName(caption, space);
    // The caption belongs to whoever holds its lock: a program that runs
    // keeps it, one that ended (even killed) has let it go. QLocalServer
    // would replace a live program's socket file without a word.
    const QByteArray lockPath = (name + QStringLiteral(".lock")).toLocal8Bit();
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = name + QStringLiteral(": another running program listens there");
        return;
    }
    QLocalServer::removeServer(name);                          // a socket left by a program that ended
    server_.setSocketOptions(QLocalServer::UserAccessOption);  // only this user may connect
    server_.setMaxPendingConnections(static_cast<int>(kClientLimit));
    if (!server_.listen(name)) {
        error_ = name + QStringLiteral(": ") + server_.errorString();
        return;
    }
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
}

PeerListener::~PeerListener() {
    server_.close();  // the socket goes before the caption is let go
    if (lockFd_ >= 0) ::close(lockFd_);
}

void PeerListener::accept() {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
        if (pending_.size() >= kClientLimit || peerUid(client) != static_cast<long long>(::getuid())) {
            client->abort();
            client->deleteLater();
            continue;
        }
        pending_.insert(client, {});
        QObject::connect(client, &QLocalSocket::disconnected, this, [this, client] {
            pending_.remove(client);
            client->deleteLater();
        });
        QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] { read(client); });
        QTimer::singleShot(kClientTimeMs, client, [client] { client->abort(); });
        if (client->bytesAvailable() > 0) read(client);
    }
}

void PeerListener::read(QLocalSocket* client) {
    auto it = pending_.find(client);
    if (it == pending_.end()) return;
    QByteArray& line = it.value();
    line += client->read(kLineLimit + 1 - line.size());
    const qsizetype end = line.indexOf('\n');
    if (end < 0 && line.size() <= kLineLimit) return;  // the line is not complete yet
    // One line per connection: exactly the close message, or nothing.
    const bool close = line == kCloseMessage;
    const pid_t asker = peerPid(client);
    pending_.erase(it);
    client->abort();
    if (close && onClose_) onClose_(asker);
}

}  // namespace quon
