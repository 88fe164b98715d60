#include "PrintService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cups/cups.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PrintDevice.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Where the window's thread's own client is pointed while the service is silent: a socket that
// never exists, so that a connection fails at once.
constexpr const char* kNowhere = "/nonexistent/sarnix-print-service-silent.sock";

std::atomic<bool> silent{false};
// Whether this thread's client is pointed at nowhere.
thread_local bool pointedNowhere = false;

// Points this thread's client at the service (the desktop's choice of server) or at nowhere.
void PointThisThread(bool atService) {
  if (atService == !pointedNowhere) return;
  cupsSetServer(atService ? nullptr : kNowhere);
  pointedNowhere = !atService;
}

// The server the desktop names, whatever this thread's client is pointed at.
std::string DesktopServer() {
  if (!pointedNowhere) return cupsServer();
  cupsSetServer(nullptr);
  std::string server = cupsServer();
  cupsSetServer(kNowhere);
  return server;
}

int BoundSeconds() {
  return static_cast<int>((TPrintService::AnswerBound().count() + 999) / 1000);
}

std::string SilentText(const std::string& server) {
  return "The print service at " + server + " does not answer within " + std::to_string(BoundSeconds()) + " s";
}

// The deadline of the ask running on this thread (set on the asking worker).
thread_local SteadyClock::time_point askDeadline = SteadyClock::time_point::max();

// The client's wait on a silent connection: goes on waiting until the ask's deadline.
int KeepWaiting(http_t*, void*) { return SteadyClock::now() < askDeadline ? 1 : 0; }

bool PastDeadline() { return SteadyClock::now() >= askDeadline; }

// Runs `work` on a thread of its own and answers what it answered, or raises what it raised. The
// work ends by itself at the ask's deadline (its connection stops waiting then); the caller waits
// for it a little longer than that at most, and then raises EPrinter saying the service does not
// answer (`silentText` and what follows it), leaving the work to end on its own. On the thread
// of the application's event loop the events go on being handled meanwhile.
template <class Result>
Result AskOffThisThread(std::function<Result()> work, std::function<std::string(const std::string&)> silentText) {
  struct Shared {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::optional<Result> result;
    std::exception_ptr error;
    bool late = false;  // the error came when the deadline had passed: the service is silent
  };
  auto shared = std::make_shared<Shared>();
  const SteadyClock::time_point deadline = SteadyClock::now() + TPrintService::AnswerBound();
  const std::string server = DesktopServer();
  std::thread([shared, work = std::move(work), deadline] {
    askDeadline = deadline;
    std::optional<Result> result;
    std::exception_ptr error;
    bool late = false;
    try {
      result.emplace(work());
    } catch (...) {
      error = std::current_exception();
      late = PastDeadline();
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    shared->result = std::move(result);
    shared->error = error;
    shared->late = late;
    shared->finished = true;
    shared->done.notify_all();
  }).detach();

  const SteadyClock::time_point giveUp = deadline + std::chrono::milliseconds(500);
  auto finished = [&shared] {
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->finished;
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) {
    QEventLoop loop;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
      if (finished() || SteadyClock::now() >= giveUp) loop.quit();
    });
    look.start();
    if (!finished()) loop.exec();
  } else {
    std::unique_lock<std::mutex> hold(shared->lock);
    shared->done.wait_until(hold, giveUp, [&shared] { return shared->finished; });
  }
  std::unique_lock<std::mutex> hold(shared->lock);
  if (!shared->finished) {
    silent = true;
    hold.unlock();
    PointThisThread(false);
    throw EPrinter(silentText(server));
  }
  // Whether the service was found silent is kept, and this thread's client pointed accordingly.
  silent = shared->error && shared->late;
  const std::exception_ptr error = shared->error;
  hold.unlock();
  PointThisThread(!silent);
  if (error) std::rethrow_exception(error);
  return std::move(*shared->result);
}

template <class Result>
Result Ask(std::function<Result()> work, std::function<std::string(const std::string&)> silentText) {
  return AskOffThisThread<Result>(std::move(work), std::move(silentText));
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestFree>;

std::string QueueOf(const std::string& printer) { return printer.substr(0, printer.find('/')); }

std::string InstanceOf(const std::string& printer) {
  const auto slash = printer.find('/');
  return slash == std::string::npos ? std::string() : printer.substr(slash + 1);
}

// What the service said last, without a closing full stop (the message goes on after it).
std::string LastAnswer() {
  const char* text = cupsLastErrorString();
  std::string answer = text && *text ? text : ippErrorString(cupsLastError());
  while (!answer.empty() && (answer.back() == '.' || answer.back() == ' ')) answer.pop_back();
  return answer;
}

// Why the service cannot be reached: for a service on a local socket that is not there, that it
// is not running; else what the connection attempt met.
std::string Unreachable(const std::string& printer, const std::string& why) {
  const std::string server = cupsServer();
  struct stat info {};
  const std::string tail = printer.empty() ? std::string(".") : ". Nothing was sent to printer \"" + printer + "\".";
  if (!server.empty() && server.front() == '/' && ::stat(server.c_str(), &info) != 0 && errno == ENOENT)
    return "The print service is not running: its socket " + server + " does not exist" + tail;
  return "The print service is not running or cannot be reached (" + server + ": " + why + ")" + tail;
}

// What an ask that failed raises: silence when its deadline passed, else `other`.
[[noreturn]] void Fail(const std::string& printer, const std::string& other) {
  if (PastDeadline()) {
    throw EPrinter(SilentText(cupsServer()) +
                   (printer.empty() ? std::string(".")
                                    : "; nothing was sent to printer \"" + printer + "\". Print again once it answers."));
  }
  throw EPrinter(other);
}

// A connection of its own to the service, which stops waiting at the ask's deadline, or EPrinter
// saying the service cannot be reached.
Connection Connect(const std::string& printer) {
  errno = 0;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(askDeadline - SteadyClock::now()).count();
  const int msec = static_cast<int>(std::clamp<long long>(left, 1, 30000));
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec, nullptr);
  if (!http) {
    const std::string why = errno ? std::strerror(errno) : LastAnswer();
    Fail(printer, Unreachable(printer, why));
  }
  httpSetTimeout(http, 0.1, KeepWaiting, nullptr);
  return Connection(http);
}

const char* Option(const cups_dest_t& dest, const char* name) {
  return cupsGetOption(name, dest.num_options, dest.options);
}

// What the service says of the printer `dest` names: asked of the printer itself, since its
// state message (the reason given when it was stopped or set to reject jobs) is not among the
// destination's options.
TPrintServicePrinterState StateOf(http_t* http, const cups_dest_t* dest) {
  TPrintServicePrinterState state;
  if (!dest) return state;
  state.Found = true;
  if (const char* s = Option(*dest, "printer-state")) state.Stopped = std::strcmp(s, "5") == 0;
  if (const char* a = Option(*dest, "printer-is-accepting-jobs")) state.Accepting = std::strcmp(a, "false") != 0;
  std::string reasons;
  if (const char* r = Option(*dest, "printer-state-reasons"); r && std::strcmp(r, "none") != 0) reasons = r;

  char uri[HTTP_MAX_URI];
  if (const char* supported = Option(*dest, "printer-uri-supported"))
    std::snprintf(uri, sizeof uri, "%s", supported);
  else
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     dest->name);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  if (ipp_t* response = cupsDoRequest(http, request, "/")) {
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      state.Stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      state.Accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
      if (const char* message = ippGetString(a, 0, nullptr); message && *message) state.Message = message;
    }
    ippDelete(response);
  }
  if (state.Message.empty()) state.Message = reasons;
  return state;
}

Destination Find(http_t* http, const std::string& printer) {
  const std::string instance = InstanceOf(printer);
  return Destination(cupsGetNamedDest(http, QueueOf(printer).c_str(), instance.empty() ? nullptr : instance.c_str()));
}

std::string WithReason(const TPrintServicePrinterState& state) {
  return state.Message.empty() ? std::string() : " (the printer's state: \"" + state.Message + "\")";
}

// Hands `job` over on this thread, within the ask's deadline.
TPrintServiceSubmission SubmitHere(const TPrintServiceJob& job);

}  // namespace

std::string TPrintService::ServerName() { return DesktopServer(); }

std::chrono::milliseconds TPrintService::AnswerBound() { return std::chrono::milliseconds(4000); }

bool TPrintService::Silent() { return silent; }

TPrintServicePrinters TPrintService::Printers() {
  return Ask<TPrintServicePrinters>(
      [] {
        Connection http = Connect({});
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(http.get(), &dests);
        const ipp_status_t status = cupsLastError();
        TPrintServicePrinters printers;
        for (int i = 0; i < count; ++i) {
          const std::string name =
              dests[i].instance ? std::string(dests[i].name) + "/" + dests[i].instance : std::string(dests[i].name);
          printers.Names.push_back(name);
          if (dests[i].is_default && printers.Default.empty()) printers.Default = name;
        }
        cupsFreeDests(count, dests);
        if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
          Fail({}, Unreachable({}, LastAnswer()));
        return printers;
      },
      [](const std::string& server) { return SilentText(server) + "."; });
}

TPrintServiceSubmission TPrintService::Submit(const TPrintServiceJob& job) {
  return Ask<TPrintServiceSubmission>(
      [job] { return SubmitHere(job); },
      [printer = job.Printer](const std::string& server) {
        return SilentText(server) + "; nothing was sent to printer \"" + printer + "\". Print again once it answers.";
      });
}

namespace {

TPrintServiceSubmission SubmitHere(const TPrintServiceJob& job) {
  Connection http = Connect(job.Printer);
  Destination dest = Find(http.get(), job.Printer);
  if (!dest) {
    if (PastDeadline()) Fail(job.Printer, {});
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) Fail(job.Printer, Unreachable(job.Printer, LastAnswer()));
    throw EPrinter("Printer \"" + job.Printer + "\" is not offered by the print service any more (" + LastAnswer() +
                   "). Nothing was printed; choose another printer.");
  }
  const TPrintServicePrinterState before = StateOf(http.get(), dest.get());

  // The job's options, as the desktop's print engine sends them.
  std::vector<std::pair<std::string, std::string>> options;
  if (!job.Media.empty()) options.emplace_back("media", job.Media);
  if (job.Copies > 1) options.emplace_back("copies", std::to_string(job.Copies));
  if (job.Copies > 1 && job.Collate) options.emplace_back("Collate", "True");
  options.emplace_back("sides", job.Duplex == 2   ? "two-sided-long-edge"
                                : job.Duplex == 3 ? "two-sided-short-edge"
                                                  : "one-sided");
  for (const std::pair<std::string, std::string>& option : job.Options) {
    const std::string& name = option.first;
    const bool ours = std::any_of(options.begin(), options.end(), [&name](const auto& o) { return o.first == name; }) ||
                      name == "copies" || name == "Collate" || name == "landscape" || name == "orientation-requested" ||
                      name == "page-ranges";
    if (!ours && !name.empty() && !option.second.empty()) options.push_back(option);
  }
  // Orientation is not sent: the pages are drawn in it (a landscape page is wider than high),
  // and a queue that converts jobs turns such a page to its paper by itself; told landscape as
  // well, it would turn the page twice.
  int count = 0;
  cups_option_t* list = nullptr;
  for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
  const int id = cupsPrintFile2(http.get(), QueueOf(job.Printer).c_str(), job.File.c_str(), job.Title.c_str(), count, list);
  cupsFreeOptions(count, list);
  if (id <= 0 && PastDeadline()) Fail(job.Printer, {});
  if (id <= 0) {
    throw EPrinter("Printer \"" + job.Printer + "\" did not take the job. The print service answered: " + LastAnswer() +
                   WithReason(before) + ". Nothing was printed.");
  }
  // A stopped queue keeps the job until someone starts the printer: the caller is told.
  TPrintServiceSubmission taken;
  taken.JobId = id;
  TPrintServicePrinterState after = before;
  if (Destination now = Find(http.get(), job.Printer)) after = StateOf(http.get(), now.get());
  if (after.Stopped)
    taken.Held = "Printer \"" + job.Printer + "\" is stopped" + WithReason(after) + ": the job \"" + job.Title +
                 "\" (number " + std::to_string(id) + ") waits in its queue and prints when the printer is started again.";
  return taken;
}

}  // namespace

bool TPrintService::Cancel(const std::string& printer, int jobId) {
  return Ask<bool>(
      [printer, jobId] {
        Connection http = Connect(printer);
        const bool cancelled = cupsCancelJob2(http.get(), QueueOf(printer).c_str(), jobId, 0) == IPP_STATUS_OK;
        if (!cancelled && PastDeadline()) Fail(printer, {});
        return cancelled;
      },
      [printer, jobId](const std::string& server) {
        return SilentText(server) + ": job " + std::to_string(jobId) + " of printer \"" + printer +
               "\" may still be in its queue.";
      });
}
