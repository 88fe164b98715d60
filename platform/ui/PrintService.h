#pragma once
// The system's print service (CUPS, found as the desktop's programs find it: CUPS_SERVER, the
// client configuration, else the local scheduler): a finished job file handed to a printer's
// queue, and what the service says of a printer.
//
// Every failure is an EPrinter whose message names the printer and what the service answered,
// so the user can act on it; nothing is reported as printed that the service did not take.
#include <string>
#include <utility>
#include <vector>

// A finished job: a PDF file and how it is to be printed.
struct TPrintServiceJob {
  std::string Printer;  // queue name, possibly with "/instance"
  std::string File;     // the PDF file to send
  std::string Title;    // the job's name in the queue
  std::string Media;    // paper name as the service knows it ("A4", "Letter"); empty: the queue's
  int Copies = 1;
  bool Collate = false;
  int Duplex = 1;  // 1 simplex, 2 long edge, 3 short edge
  // Further options by name ("page-set", "number-up", "outputorder" ...); those above win.
  std::vector<std::pair<std::string, std::string>> Options;
};

// What the service says of one printer.
struct TPrintServicePrinterState {
  bool Found = false;      // the service offers the printer
  bool Stopped = false;    // the queue holds its jobs until started again
  bool Accepting = true;   // the queue takes new jobs
  std::string Message;     // the printer's state message, or its state reasons
};

// A job the service took.
struct TPrintServiceSubmission {
  int JobId = 0;
  // Set when the printer is stopped: the job waits in its queue until the printer is started
  // again; the text says so, naming the printer and its state.
  std::string Held;
};

class TPrintService {
public:
  // Whether the service answers at all.
  static bool Reachable();
  // The state of `printer`; raises EPrinter when the service cannot be reached.
  static TPrintServicePrinterState PrinterState(const std::string& printer);
  // Hands `job` to its printer's queue. A queue that does not take it, a printer the service no
  // longer offers and a service that cannot be reached raise EPrinter.
  static TPrintServiceSubmission Submit(const TPrintServiceJob& job);
  // Removes a job from its queue; false when the service no longer holds it.
  static bool Cancel(const std::string& printer, int jobId);
  // Where the service is reached, as it is named to the user.
  static std::string ServerName();
};
