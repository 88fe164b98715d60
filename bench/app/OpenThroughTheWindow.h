#pragma once
// The Open of a data set as the operator does it in the running main window, for the Open
// benchmarks: a data set of raw readings written into the session's database and its raw-data
// file; then the Open tool button clicked, the data set chosen in the open-data dialog when it
// shows, "Do you want to display the Raw Data?" shown as the program's real box and answered Yes
// by a click on Yes once it shows, and the window's events run until
// it is at rest (RunToRest), the Raw Data sheet in front and its graph painted.
//
// It offers the click and nothing of the Open's insides: what it times is what the user waits
// for, the events the Open queues for afterwards and the paint included.
#include <string>

struct sqlite3;

namespace e2e {
class Session;
class WindowDriver;
}  // namespace e2e

class QObject;
class QWidget;
class TSqlStatement;
class TxXYPlot;

// The reference of the Open benchmarks: the plotted columns of a data set's readings, read with
// one prepared SELECT of this text. ReadPlottedRawData steps it through for `sampleID` and
// answers the rows read.
extern const char* const kSelectPlottedRawData;
int ReadPlottedRawData(TSqlStatement& select, int sampleID);

// Runs the application's events until a pass of the event loop delivers none: no posted event
// is left (the queued work of what ran before, the layout and paint requests) and the window
// system has nothing more to deliver. Answers the number of events delivered.
long RunToRest();

// bench_app --write-open-data-set=FOLDER (bench/open-instructions-window.sh): the data set of
// `rows` readings the Open benchmarks open, written into the test database of the shared data
// folder FOLDER (with its slash) and its raw-data file there, as the benchmarks write it, for the
// real program to open. Answers the exit status: 0 when written, 1 with a message when not.
int WriteOpenDataSetInto(const std::string& sharedFolder, int rows);
inline constexpr int kOpenDataSetRows = 100000;

// Writes that data set, of `rows` readings, into `sharedFolder` from a process of its own (bench_app
// --write-open-data-set), so that the process that opens it has done nothing but what the
// program does. False with a message on stderr when it was not written.
bool WriteOpenDataSetInAnotherProcess(const std::string& sharedFolder, int rows = kOpenDataSetRows);

class OpenThroughTheWindow {
public:
  // Where the data set opened comes from: written here, into the running session's database,
  // or before the session started, by WriteOpenDataSetInAnotherProcess (`rows`
  // readings).
  enum class Written { Here, Before };
  // A data set of `rows` readings. The session runs; its look for modal windows pauses while
  // this lives (the open-data dialog is answered here, as soon as it shows).
  OpenThroughTheWindow(e2e::Session& session, e2e::WindowDriver& w, int rows, Written written = Written::Here);
  ~OpenThroughTheWindow();
  OpenThroughTheWindow(const OpenThroughTheWindow&) = delete;
  OpenThroughTheWindow& operator=(const OpenThroughTheWindow&) = delete;

  // The Analysis page and its Raw Data sheet in front, at rest: where the user opens from.
  void ShowRawDataSheet();
  // Clicks Open's tool button and runs to rest; brings the Raw Data sheet up as the user does
  // when the Open left another in front, and runs to rest again. False (with Failure()) when the
  // data set did not open with all its readings on the painted graph.
  bool ClickOpen();
  // Clicks Clear's tool button (nothing unsaved: no question) and runs to rest.
  bool ClickClear();

  int SampleID() const { return sampleID_; }
  int Rows() const { return rows_; }
  // The session's database, for the reference query.
  sqlite3* Database() const;
  // Paints of the raw-data graph since this was made.
  int Paints() const { return paints_; }
  // Paints of the main window's widgets since this was made, and of the raw-data graph's widget
  // among them (Paints() also counts the graph drawn into a picture to lay it out).
  int WindowPaints() const;
  int GraphWidgetPaints() const;
  const std::string& Failure() const { return failure_; }

private:
  bool Fail(const std::string& what);
  void ClickToolButton(const char* name);
  void AnswerOpenDialog(QWidget& dialog);

  e2e::Session& session_;
  e2e::WindowDriver& w_;
  TxXYPlot* plot_ = nullptr;
  QObject* dialogWatch_ = nullptr;
  QObject* boxWatch_ = nullptr;
  int rows_ = 0;
  int sampleID_ = 0;
  int paints_ = 0;
  int lastPaintedPoints_ = -1;  // the graph's points at its last paint
  std::string failure_;
};
