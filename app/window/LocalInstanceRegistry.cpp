/*
 * Turns a lock file into a count of running copies and a local socket into a wake-up call between
 * them. Instances() settles the role: the copy that gets the lock also opens the socket, while a
 * refused one reports two entries and can call ActivateOther(). The request line then reaches the
 * holder through its event loop and ends in OnActivate.
 */
#include "LocalInstanceRegistry.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include "Component.h"

namespace {

constexpr const char* kBaseName = "sarnix-vuzi-pro";
constexpr const char* kActivate = "activate\n";
constexpr int kWaitMs = 2000;

}  // namespace

struct TLocalInstanceRegistry::Impl {
  QString folder;
  std::unique_ptr<QLockFile> lock;
  // Declared after the lock, so destroyed before it: the socket is gone before another copy can
  // take the lock and create its own.
  std::unique_ptr<QLocalServer> server;

  QString Path(const char* ending) const { return QDir(folder).filePath(QString(kBaseName) + ending); }
};

TLocalInstanceRegistry::TLocalInstanceRegistry(std::string folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = folder.empty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                 : QString::fromStdString(folder);
  if (impl_->folder.isEmpty()) impl_->folder = QDir::tempPath();
}

TLocalInstanceRegistry::~TLocalInstanceRegistry() {
  if (impl_->server) impl_->server->close();
}

std::vector<std::string> TLocalInstanceRegistry::Instances() {
  // A repeated call must not replace the held lock, since destroying a QLockFile releases it.
  if (impl_->lock && impl_->lock->isLocked()) return {""};
  impl_->lock = std::make_unique<QLockFile>(impl_->Path(".lock"));
  // Only a holder that no longer runs makes the lock stale, however long a copy runs.
  impl_->lock->setStaleLockTime(0);
  if (!impl_->lock->tryLock(0)) {
    // Taken by a running copy; a lock that cannot be made at all (no such folder) counts
    // this copy alone, so the program still starts.
    if (impl_->lock->error() == QLockFile::LockFailedError) return {"", ""};
    return {""};
  }
  const QString socket = impl_->Path(".socket");
  // Done only with the lock held, when a socket file still there is a dead copy's; it would make
  // listen() fail.
  QLocalServer::removeServer(socket);
  impl_->server = std::make_unique<QLocalServer>();
  impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(impl_->server.get(), &QLocalServer::newConnection, impl_->server.get(), [this] {
    while (QLocalSocket* peer = impl_->server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        // A request may arrive in pieces; an incomplete line stays buffered until the next
        // readyRead.
        while (peer->canReadLine())
          if (peer->readLine() == kActivate && OnActivate) OnActivate();
      });
    }
  });
  impl_->server->listen(socket);
  return {""};
}

void TLocalInstanceRegistry::ActivateOther() {
  QLocalSocket socket;
  socket.connectToServer(impl_->Path(".socket"));
  if (!socket.waitForConnected(kWaitMs)) return;
  socket.write(kActivate);
  // The socket is local to this function, so the bytes must leave before it is destroyed.
  socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
}

void BringMainWindowForward() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const auto* component = dynamic_cast<const TComponent*>(w);
    if (!component || component->Name() != "SXMainForm" || !w->isVisible()) continue;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
  }
  // Raised last, so the dialog ends above the main window.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}
