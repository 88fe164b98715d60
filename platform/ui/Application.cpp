#include "Application.h"

#include "AccessibleComboBox.h"
#include "AccessibleRadioButton.h"
#include "AccessibleTabRow.h"
#include "AccessibleTable.h"
#include "RelayedKeyStamps.h"
#include "StandardIconCache.h"

#include <QApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "Dialogs.h"
#include "Exceptions.h"

TApplication* Application = nullptr;

namespace {
struct PendingCall {
  std::function<void()> fn;
  bool sync = false;
  bool done = false;
  bool cancelled = false;
  std::exception_ptr error;
};

int gDefaultArgc = 1;
char gDefaultName[] = "sarnix";
char* gDefaultArgv[] = {gDefaultName, nullptr};
}  // namespace

struct TApplication::Impl {
  std::unique_ptr<QApplication> ownedApp;
  std::unique_ptr<QObject> dispatcher;
  std::unique_ptr<QTimer> clockTimer;
  Clock* clock = nullptr;
  std::thread::id uiThread;

  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::shared_ptr<PendingCall>> calls;
  bool released = false;
  bool wakePosted = false;

  // Posts one wake-up to the UI thread unless one is already on its way.
  void Wake(TApplication* app) {
    {
      std::lock_guard lock(mutex);
      if (wakePosted) return;
      wakePosted = true;
    }
    QMetaObject::invokeMethod(dispatcher.get(), [app] { app->CheckSynchronize(); }, Qt::QueuedConnection);
  }

  void ArmClockTimer() {
    if (!clock || !clockTimer) return;
    const std::int64_t ms = clock->MsToNextTimer();
    if (ms < 0) {
      clockTimer->stop();
      return;
    }
    clockTimer->start(static_cast<int>(std::min<std::int64_t>(ms, INT_MAX)));
  }
};

TApplication::TApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!QApplication::instance()) impl_->ownedApp = std::make_unique<QApplication>(argc, argv);
  Init();
}

TApplication::TApplication() : impl_(std::make_unique<Impl>()) {
  if (!QApplication::instance())
    impl_->ownedApp = std::make_unique<QApplication>(gDefaultArgc, gDefaultArgv);
  Init();
}

void TApplication::Init() {
  if (Application) throw EInvalidOperation("The application object exists already");
  impl_->uiThread = std::this_thread::get_id();
  // Every drop-down list of the program is heard with its caption and its shown item, also
  // one made as a plain Qt combo box before any of ours.
  InstallAccessibleComboBoxes();
  // Every tab row is heard by what it chooses among, with the tab in front as its value.
  InstallAccessibleTabRows();
  // Every table's columns are described to a reader by their headers as heard.
  InstallAccessibleTables();
  // Every radio button is heard as one, also one that sits alone in its container (its partner
  // kept by the page): before any is made, so none is first heard as a check box.
  InstallAccessibleRadioButtons();
  // Keys a screen reader's desktop relays keep the time stamps the program knows them by.
  TRelayedKeyStamps::Install();
  // The icons every toolbar asks the style for are made once.
  TStandardIconCache::Install();
  impl_->dispatcher = std::make_unique<QObject>();
  impl_->clockTimer = std::make_unique<QTimer>();
  impl_->clockTimer->setSingleShot(true);
  impl_->clockTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(impl_->clockTimer.get(), &QTimer::timeout, impl_->dispatcher.get(), [this] {
    Clock* clock = impl_->clock;
    if (clock) Guarded([clock] { clock->RunDueTimers(); });
    impl_->ArmClockTimer();
  });
  Application = this;
  AttachClock(DefaultClock());
}

TApplication::~TApplication() {
  Release();
  DetachClock();
  // Forms owned by the application go while the application object is still reachable.
  Destroying();
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  impl_->clockTimer.reset();
  impl_->dispatcher.reset();
  if (Application == this) Application = nullptr;
  impl_->ownedApp.reset();
}

void TApplication::HandleException(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (OnException)
      OnException(e);
    else
      ShowException(e);
  } catch (...) {
    const Exception unknown("Unknown exception");
    if (OnException)
      OnException(unknown);
    else
      ShowException(unknown);
  }
}

bool TApplication::HelpContext(int helpContext, bool popup) {
  return OnHelp && OnHelp(helpContext, popup);
}

void TApplication::ShowException(const std::exception& e) {
  const std::string message = e.what();
  Log(message);
  MessageDlg(message, mtError, {mbOK}, 0);
}

void TApplication::Log(const std::string& line) {
  if (OnLog)
    OnLog(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

void TApplication::ProcessMessages() {
  if (!IsUiThread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  CheckSynchronize();
}

int TApplication::Run() {
  if (terminated_) return 0;
  return QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

bool TApplication::IsUiThread() const {
  return std::this_thread::get_id() == impl_->uiThread;
}

bool TApplication::Synchronize(std::function<void()> fn) {
  if (Released()) return false;
  if (IsUiThread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<PendingCall>();
  call->fn = std::move(fn);
  call->sync = true;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->released) return false;
    impl_->calls.push_back(call);
  }
  impl_->Wake(this);
  std::unique_lock lock(impl_->mutex);
  impl_->cv.wait(lock, [&] { return call->done || call->cancelled; });
  if (call->cancelled) return false;
  if (call->error) {
    auto error = call->error;
    lock.unlock();
    std::rethrow_exception(error);
  }
  return true;
}

void TApplication::Queue(std::function<void()> fn) {
  auto call = std::make_shared<PendingCall>();
  call->fn = std::move(fn);
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->released) return;
    impl_->calls.push_back(call);
  }
  impl_->Wake(this);
}

void TApplication::CheckSynchronize() {
  if (!IsUiThread()) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->wakePosted = false;
  }
  for (;;) {
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->calls.empty()) return;
      call = impl_->calls.front();
      impl_->calls.pop_front();
    }
    if (call->sync) {
      try {
        call->fn();
      } catch (...) {
        call->error = std::current_exception();
      }
      std::lock_guard lock(impl_->mutex);
      call->done = true;
      impl_->cv.notify_all();
    } else {
      Guarded(call->fn);
    }
  }
}

void TApplication::Release() {
  std::lock_guard lock(impl_->mutex);
  impl_->released = true;
  for (auto& call : impl_->calls) call->cancelled = true;
  impl_->calls.clear();
  impl_->cv.notify_all();
}

bool TApplication::Released() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->released;
}

void TApplication::AttachClock(Clock& clock) {
  DetachClock();
  impl_->clock = &clock;
  Impl* impl = impl_.get();
  TApplication* self = this;
  clock.SetMessagePump([self] {
    if (self->IsUiThread()) self->ProcessMessages();
  });
  clock.SetTimersChangedHook([self, impl] {
    if (self->IsUiThread())
      impl->ArmClockTimer();
    else
      QMetaObject::invokeMethod(impl->dispatcher.get(), [impl] { impl->ArmClockTimer(); },
                                Qt::QueuedConnection);
  });
  impl_->ArmClockTimer();
}

void TApplication::DetachClock() {
  if (!impl_->clock) return;
  impl_->clock->SetMessagePump(nullptr);
  impl_->clock->SetTimersChangedHook(nullptr);
  impl_->clock = nullptr;
  if (impl_->clockTimer) impl_->clockTimer->stop();
}
