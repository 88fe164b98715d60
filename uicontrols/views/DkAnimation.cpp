#include "DkAnimation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "DkAnimationSteps.h"

namespace {

// Pointer position packed into one word so the worker reads a consistent pair.
std::atomic<std::uint64_t> gPointer{0};

std::uint64_t Pack(TPoint p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.X)) << 32) | static_cast<std::uint32_t>(p.Y);
}
TPoint Unpack(std::uint64_t v) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32)), static_cast<std::int32_t>(static_cast<std::uint32_t>(v))};
}

// UI-thread state of the running animation.
struct TRunning {
  IDkAnimationTarget* Target = nullptr;
  std::unique_ptr<TDkAnimationShared> Shared;
  std::thread Worker;
};
TRunning gRunning;
std::uint32_t gId = 0;
std::function<bool()> gThreadStartHook;

// Step messages from the worker: the ids wait here under a lock, and the worker wakes the UI
// thread through an event counter the UI thread watches (no Qt object crosses the threads).
std::mutex gMailboxMutex;
std::vector<std::uint32_t> gMailbox;
int gWakeFd = -1;
QPointer<QSocketNotifier> gWakeNotifier;

void DeliverSteps() {
  std::uint64_t count = 0;
  if (gWakeFd >= 0 && ::read(gWakeFd, &count, sizeof count) < 0) count = 0;
  std::vector<std::uint32_t> ids;
  {
    std::lock_guard lock(gMailboxMutex);
    ids.swap(gMailbox);
  }
  for (std::uint32_t id : ids) TDkAnimation::ProcessStep(id);
}

// Made on the UI thread before the first worker starts; false when the UI thread cannot be
// woken (no application or no event counter).
bool EnsureWakeChannel() {
  if (gWakeNotifier) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (gWakeFd < 0) gWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (gWakeFd < 0) return false;
  gWakeNotifier = new QSocketNotifier(gWakeFd, QSocketNotifier::Read, app);
  QObject::connect(gWakeNotifier, &QSocketNotifier::activated, app, [] { DeliverSteps(); });
  return true;
}

void PostStep(std::uint32_t id) {
  {
    std::lock_guard lock(gMailboxMutex);
    gMailbox.push_back(id);
  }
  const std::uint64_t one = 1;
  if (::write(gWakeFd, &one, sizeof one) < 0) {
    // The counter cannot overflow at 16 posts per animation; nothing else can fail here.
  }
}

}  // namespace

void TDkAnimation::Start(IDkAnimationTarget* target, int durationMs, const TRect& clientRect, int firstStep,
                         Clock& clock) {
  End(nullptr);
  if (!target) return;
  auto shared = std::make_unique<TDkAnimationShared>();
  shared->CurrentStep = firstStep;
  const std::uint32_t id = gId + 1;
  TDkAnimationPacing pacing;
  pacing.DurationMs = durationMs;
  pacing.ClientRect = clientRect;
  pacing.StartPointer = Unpack(gPointer.load());
  pacing.PointerPosition = [] { return Unpack(gPointer.load()); };
  pacing.PostStep = [id] { PostStep(id); };

  bool started = EnsureWakeChannel() && (!gThreadStartHook || gThreadStartHook());
  if (started) {
    try {
      gRunning.Worker = std::thread([&clock, s = shared.get(), pacing] { RunAnimationPacing(clock, *s, pacing); });
    } catch (const std::system_error&) {
      started = false;
    }
  }
  if (!started) {
    target->AnimationFinished();
    return;
  }
  gId = id;
  gRunning.Target = target;
  gRunning.Shared = std::move(shared);
}

void TDkAnimation::End(IDkAnimationTarget* target) {
  if (!gRunning.Shared) return;
  if (target && target != gRunning.Target) return;
  gRunning.Shared->Terminate = true;
  if (gRunning.Worker.joinable()) gRunning.Worker.join();
  IDkAnimationTarget* finished = gRunning.Target;
  gRunning.Target = nullptr;
  gRunning.Shared.reset();
  finished->AnimationFinished();
}

bool TDkAnimation::Running(const IDkAnimationTarget* target) {
  return gRunning.Shared && (!target || target == gRunning.Target);
}

void TDkAnimation::ProcessStep(std::uint32_t id) {
  if (id != gId || !gRunning.Shared) return;
  TDkAnimationShared& shared = *gRunning.Shared;
  if (shared.Finished.load()) {
    End(gRunning.Target);
    return;
  }
  gRunning.Target->AnimationStep(shared.CurrentStep.load());
  shared.StepPending.store(0);
}

std::uint32_t TDkAnimation::CurrentId() { return gId; }

void TDkAnimation::SetLastPointerPosition(TPoint p) { gPointer.store(Pack(p)); }

void TDkAnimation::SetThreadStartHook(std::function<bool()> hook) { gThreadStartHook = std::move(hook); }
