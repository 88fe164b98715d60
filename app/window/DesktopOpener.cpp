#include "DesktopOpener.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// xdg-mime's answer to `arguments`: its first line, or nothing when it did not run or failed.
std::optional<QString> AskXdgMime(const QStringList& arguments) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(QStringLiteral("xdg-mime"), arguments);
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(1000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The Name of the desktop entry `entry` (looked for where the desktop keeps them), or empty.
std::string EntryName(const QString& entry) {
  const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  QFile in(file);
  if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  bool inEntry = false;
  while (!in.atEnd()) {
    const QString line = QString::fromUtf8(in.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
    } else if (inEntry && line.startsWith(QLatin1String("Name="))) {
      return line.mid(5).trimmed().toStdString();
    }
  }
  return {};
}

}  // namespace

DesktopProgram DesktopProgramFor(const std::string& path) {
  DesktopProgram program;
  const std::optional<QString> type = AskXdgMime({QStringLiteral("query"), QStringLiteral("filetype"),
                                                  QString::fromStdString(path)});
  if (!type || type->isEmpty()) return program;
  const std::optional<QString> entry = AskXdgMime({QStringLiteral("query"), QStringLiteral("default"), *type});
  if (!entry) return program;
  program.asked = true;
  program.entry = entry->toStdString();
  if (!entry->isEmpty()) program.name = EntryName(*entry);
  return program;
}

struct TDesktopOpener::Running {
  std::unique_ptr<QProcess> process;
  DesktopOpenDone done;
  bool reported = false;
  bool inCallback = false;  // its outcome is being heard: it may not go yet
};

TDesktopOpener::TDesktopOpener() = default;

TDesktopOpener::~TDesktopOpener() {
  // Nobody hears an opener that is stopped here. Stopping xdg-open does not stop the viewer it
  // started.
  for (const auto& run : running_) QObject::disconnect(run->process.get(), nullptr, nullptr, nullptr);
}

void TDesktopOpener::Open(const std::string& path, DesktopOpenDone done) {
  // Openers that have ended (and are not being heard just now) go.
  std::erase_if(running_, [](const std::unique_ptr<Running>& run) { return run->reported && !run->inCallback; });
  auto run = std::make_unique<Running>();
  run->process = std::make_unique<QProcess>();
  run->done = std::move(done);
  QProcess* process = run->process.get();
  // No pipe to the opener: a viewer it starts would inherit it and could be killed by writing
  // to it once this program has closed its end.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, [this, process](int code, QProcess::ExitStatus status) {
    DesktopOpenResult result;
    if (status != QProcess::NormalExit || code != 0) {
      result.kind = DesktopOpenResult::Failed;
      result.exitStatus = status == QProcess::NormalExit ? code : -1;
    }
    Finish(process, result);
  });
  QObject::connect(process, &QProcess::errorOccurred, [this, process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finish(process, {DesktopOpenResult::OpenerMissing, 0});
  });
  running_.push_back(std::move(run));
  process->start(QString::fromLatin1(kDesktopOpenerProgram), {QString::fromStdString(path)});
}

void TDesktopOpener::Finish(QProcess* process, const DesktopOpenResult& result) {
  const auto it = std::find_if(running_.begin(), running_.end(),
                               [process](const std::unique_ptr<Running>& run) { return run->process.get() == process; });
  if (it == running_.end() || (*it)->reported) return;
  Running& run = **it;
  run.reported = true;
  run.inCallback = true;
  const DesktopOpenDone done = run.done;
  if (done) done(result);
  run.inCallback = false;
}
