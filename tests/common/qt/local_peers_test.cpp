// The local sockets the programs find and close each other by, with real
// sockets in a runtime folder of the test's own.
#include "common/qt/local_peers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/private_runtime_dir.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
using quon::testing::PrivateRuntimeDir;
using quon::testing::processEventsUntil;
using quon::testing::TempDir;

// The socket file a program leaves when it is killed: there, and nobody answers.
bool leaveDeadSocket(const QString& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.toStdString().c_str());
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class LocalPeers : public ::testing::Test {
protected:
    void SetUp() override { quon::testing::qtApp(); }

    // Sends bytes on a connection of its own and lets the listener see them.
    void sendAndWait(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(peerSocketName("Program"));
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        processEventsUntil([] { return false; }, 100);
        socket.abort();
        processEventsUntil([] { return false; }, 30);
    }

    PrivateRuntimeDir runtime_;
};

TEST_F(LocalPeers, TheSocketIsInTheUsersRuntimeFolder) {
    EXPECT_EQ(peerSocketName("quonUpdater").toStdString(), (runtime_ / "quon-quonUpdater").string());
    EXPECT_EQ(peerSocketName("quonUpdater", QStringLiteral("t1")).toStdString(),
              (runtime_ / "quon-t1-quonUpdater").string());
}

TEST_F(LocalPeers, OnlyTheExactCloseMessageCloses) {
    std::optional<pid_t> asker;
    PeerListener listener("Program", [&](pid_t pid) { asker = pid; });
    ASSERT_TRUE(listener.listening()) << listener.error().toStdString();
    for (const QByteArray& junk :
         {QByteArray("xxclose\n"), QByteArray("close"), QByteArray("closed\n"), QByteArray("close\nclose\n"),
          QByteArray("CLOSE\n"), QByteArray("close\r\n"), QByteArray(4096, 'c')}) {
        sendAndWait(junk);
        EXPECT_FALSE(asker) << junk.left(16).toStdString();
    }
    LocalPeerRegistry peers;
    EXPECT_TRUE(peers.exists("Program"));
    peers.askToClose("Program");
    processEventsUntil([&] { return asker.has_value(); });
    ASSERT_TRUE(asker);
    EXPECT_EQ(*asker, ::getpid());
}

TEST_F(LocalPeers, ARunningProgramKeepsItsCaptionAndAnEndedOnesSocketIsTaken) {
    int closed = 0;
    std::optional<PeerListener> first(std::in_place, "Program", [&](pid_t) { ++closed; });
    ASSERT_TRUE(first->listening());
    {
        PeerListener second("Program", [](pid_t) {});
        EXPECT_FALSE(second.listening()) << "it must not take the socket of a running program";
        EXPECT_FALSE(second.error().isEmpty());
    }
    LocalPeerRegistry peers;
    EXPECT_TRUE(peers.exists("Program")) << "the first one still answers";
    peers.askToClose("Program");
    processEventsUntil([&] { return closed > 0; });
    EXPECT_EQ(closed, 1);

    // A socket file left behind by a program that ended is taken over.
    first.reset();
    ASSERT_TRUE(leaveDeadSocket(peerSocketName("Program")));
    PeerListener next("Program", [](pid_t) {});
    EXPECT_TRUE(next.listening()) << next.error().toStdString();
    EXPECT_TRUE(peers.exists("Program"));
}

}  // namespace
}  // namespace quon
