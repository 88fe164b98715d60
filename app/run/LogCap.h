#pragma once
// The program's log keeps at most a number of lines: as new lines come the oldest go, except the
// session's header (the lines up to KeepHeader: the shared folder, the program and its version)
// and each connection's calibration block (the instrument's serial number, versions and scales),
// which stay whatever else goes: they are what support asks for first. Where lines went, one
// line says how many.
#include <QObject>

#include <string>

class QPlainTextEdit;

class TLogCap : public QObject {
public:
  // Caps `memo` (it becomes the memo's child and lives as long as it).
  TLogCap(QPlainTextEdit& memo, int maxLines);

  // The cap attached to `memo`, nullptr when it has none.
  static TLogCap* Of(QPlainTextEdit& memo);
  // The lines the log holds now are the session's header: they are never dropped.
  void KeepHeader();
  int MaxLines() const { return maxLines_; }
  // The line standing where `count` lines were dropped.
  static std::string DroppedLine(int count, int maxLines);

private:
  void Trim();

  QPlainTextEdit& memo_;
  int maxLines_;
  bool trimming_ = false;
};
