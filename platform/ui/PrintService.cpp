#include "PrintService.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PrintDevice.h"

namespace {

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

// A connection of its own to the service, or EPrinter saying the service cannot be reached.
Connection Connect(const std::string& printer) {
  errno = 0;
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!http) {
    const std::string why = errno ? std::strerror(errno) : LastAnswer();
    throw EPrinter("The print service is not running or cannot be reached (" + TPrintService::ServerName() + ": " +
                   why + "). Nothing was sent to printer \"" + printer + "\".");
  }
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

}  // namespace

std::string TPrintService::ServerName() { return cupsServer(); }

bool TPrintService::Reachable() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

TPrintServicePrinterState TPrintService::PrinterState(const std::string& printer) {
  Connection http = Connect(printer);
  Destination dest = Find(http.get(), printer);
  return StateOf(http.get(), dest.get());
}

TPrintServiceSubmission TPrintService::Submit(const TPrintServiceJob& job) {
  Connection http = Connect(job.Printer);
  Destination dest = Find(http.get(), job.Printer);
  if (!dest) {
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      throw EPrinter("The print service is not running or cannot be reached (" + ServerName() + ": " + LastAnswer() +
                     "). Nothing was sent to printer \"" + job.Printer + "\".");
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

bool TPrintService::Cancel(const std::string& printer, int jobId) {
  Connection http = Connect(printer);
  return cupsCancelJob2(http.get(), QueueOf(printer).c_str(), jobId, 0) == IPP_STATUS_OK;
}
