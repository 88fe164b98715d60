#pragma once
// The system's print service (CUPS, found as the desktop's programs find it: CUPS_SERVER, the
// client configuration, else the local scheduler): a finished job file handed to a printer's
// queue, and what the service says of a printer.
//
// Every failure is an EPrinter whose message names the printer and what the service answered,
// so the user can act on it; nothing is reported as printed that the service did not take.
//
// The service is asked off the calling thread, on a connection of the ask's own, and every ask
// ends within AnswerBound(): a service that accepts a connection and then says nothing (hung, or
// behind a network gone quiet) makes the ask raise EPrinter saying so. While the window's thread
// waits for an answer it goes on handling its events (input, paints, the timers of a running
// test), so nothing the service does or does not do holds the window or a run up.
//
// The window's thread never talks to the service itself except right after it answered: when an
// ask finds it silent, the thread's own print-service client (which the toolkit's printer list
// and printer setup use) is pointed at no server, so that what the toolkit asks there fails at
// once instead of waiting; the next ask that is answered points it back.
#include <chrono>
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

// The printers the service offers and its default printer (the desktop's choice: LPDEST or
// PRINTER, the user's lpoptions, else the server's default); empty when there is none.
struct TPrintServicePrinters {
  std::vector<std::string> Names;
  std::string Default;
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
  // How long an ask of the service may take.
  static std::chrono::milliseconds AnswerBound();
  // The printers the service offers (queue names, "queue/instance" for an instance); raises
  // EPrinter when it is not running or does not answer within the bound.
  static TPrintServicePrinters Printers();
  // Whether the last ask found the service silent (it took a connection and did not answer).
  static bool Silent();
  // Hands `job` to its printer's queue. A queue that does not take it, a printer the service no
  // longer offers, a service that cannot be reached and one that does not answer within the bound
  // raise EPrinter.
  static TPrintServiceSubmission Submit(const TPrintServiceJob& job);
  // Removes a job from its queue; false when the service no longer holds it.
  static bool Cancel(const std::string& printer, int jobId);
  // Where the service is reached, as it is named to the user.
  static std::string ServerName();
};
