#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace kvx::shell {

namespace {
constexpr char kActivateRequest[] = "activate\n";
}

SingleInstance::SingleInstance(const std::string& rootFolder)
    : root_(QDir(QString::fromStdString(rootFolder)).absolutePath()),
      lock_(QDir(root_).filePath("kvx4000.lock")) {
    // A lock left by a killed copy is stale as soon as its process is gone;
    // QLockFile checks that, so no waiting period is needed.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const {
    // One name per root, so copies with other roots (tests, test drivers)
    // never meet a user's copy.
    const QByteArray hash =
        QCryptographicHash::hash(root_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("kvx4000-") + QString::fromLatin1(hash);
}

bool SingleInstance::claim() {
    QDir().mkpath(root_);
    if (!lock_.tryLock(0)) return false;
    server_ = std::make_unique<QLocalServer>();
    // A socket file left by a crashed copy would make listen() fail.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName())) listenError_ = server_->errorString();
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith("activate") && onActivationRequested) {
                    onActivationRequested();
                }
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::activateRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivateRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

}  // namespace kvx::shell
