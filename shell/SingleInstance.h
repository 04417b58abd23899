#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace kvx::shell {

// Lets one copy of the program run per root folder. The first copy holds a
// lock file in the root (a crashed copy's stale lock is taken over) and
// listens for later copies, which ask it to come to the front and end.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(const std::string& rootFolder);
    ~SingleInstance() override;

    // True when this is the first copy; it then starts listening.
    bool claim();
    // Why the first copy could not listen for later ones (empty when it
    // listens): the program still runs, but a later copy cannot bring it
    // forward.
    const QString& listenError() const { return listenError_; }
    // From a later copy: asks the running copy to come to the front.
    // False when no running copy could be reached.
    bool activateRunningCopy(int timeoutMs = 1000);

    // Called in the first copy when a later copy asks for it.
    std::function<void()> onActivationRequested;

    static constexpr const char* kAlreadyOpenMessage = "'' KVX-4000 '' has already been opened!";

  private:
    QString serverName() const;

    QString root_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    QString listenError_;
};

}  // namespace kvx::shell
