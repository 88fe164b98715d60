#include "DesktopOpener.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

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

// One lookup: xdg-mime asked for the file's type, then for the program of that type, one
// process at a time.
struct TDesktopProgramLookup::Asking {
  QProcess process;
  QTimer timer;  // stops a question not answered in time
  DesktopProgramDone done;
  // Hears the question asked now: its answer's first line, or nothing when xdg-mime did not run,
  // failed or was stopped.
  std::function<void(const std::optional<QString>&)> then;
  bool over = false;
  bool inCallback = false;  // its outcome is being heard: it may not go yet
};

TDesktopProgramLookup::TDesktopProgramLookup() = default;

TDesktopProgramLookup::~TDesktopProgramLookup() {
  // Nobody hears a lookup stopped here; a question still asked is ended (killed at once, so the
  // wait for its end is short).
  for (const auto& asking : asking_) {
    QObject::disconnect(&asking->process, nullptr, nullptr, nullptr);
    QObject::disconnect(&asking->timer, nullptr, nullptr, nullptr);
    if (asking->process.state() != QProcess::NotRunning) {
      asking->process.kill();
      asking->process.waitForFinished(1000);
    }
  }
}

void TDesktopProgramLookup::Find(const std::string& path, DesktopProgramDone done) {
  // Lookups that have ended (and are not being heard just now) go.
  std::erase_if(asking_, [](const std::unique_ptr<Asking>& a) { return a->over && !a->inCallback; });
  auto owned = std::make_unique<Asking>();
  Asking& asking = *owned;
  asking.done = std::move(done);
  asking.process.setStandardInputFile(QProcess::nullDevice());
  asking.process.setProcessChannelMode(QProcess::SeparateChannels);
  asking.timer.setSingleShot(true);
  // A question stopped for its time ends as a crash: finished hears it.
  QObject::connect(&asking.timer, &QTimer::timeout, [&asking] { asking.process.kill(); });
  QObject::connect(&asking.process, &QProcess::finished, [&asking](int code, QProcess::ExitStatus status) {
    asking.timer.stop();
    std::optional<QString> answer;
    if (status == QProcess::NormalExit && code == 0)
      answer = QString::fromLocal8Bit(asking.process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    const auto then = asking.then;
    then(answer);
  });
  QObject::connect(&asking.process, &QProcess::errorOccurred, [&asking](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    asking.timer.stop();
    const auto then = asking.then;
    then(std::nullopt);
  });
  asking.then = [this, &asking](const std::optional<QString>& type) {
    if (!type || type->isEmpty()) return Finish(asking, {});
    asking.then = [this, &asking](const std::optional<QString>& entry) {
      DesktopProgram program;
      if (entry) {
        program.asked = true;
        program.entry = entry->toStdString();
        if (!entry->isEmpty()) program.name = EntryName(*entry);
      }
      Finish(asking, program);
    };
    Ask(asking, {QStringLiteral("query"), QStringLiteral("default"), *type});
  };
  asking_.push_back(std::move(owned));
  Ask(asking, {QStringLiteral("query"), QStringLiteral("filetype"), QString::fromStdString(path)});
}

void TDesktopProgramLookup::Ask(Asking& asking, const QStringList& arguments) {
  asking.timer.start(kDesktopQuestionMs);
  asking.process.start(QStringLiteral("xdg-mime"), arguments);
}

void TDesktopProgramLookup::Finish(Asking& asking, const DesktopProgram& program) {
  if (asking.over) return;
  asking.over = true;
  asking.inCallback = true;
  const DesktopProgramDone done = asking.done;
  if (done) done(program);
  asking.inCallback = false;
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
