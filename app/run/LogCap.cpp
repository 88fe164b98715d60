#include "LogCap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "CalibrationBlock.h"

namespace {

constexpr const char* kCapName = "SarnixLogCap";

// What a line of the log is to the cap (its block's user state; -1, the default, is a line
// that may go).
enum LineKind { kHeaderLine = 1, kDroppedLine = 2 };

// The number of lines a "dropped" line stands for.
class DroppedCount : public QTextBlockUserData {
public:
  explicit DroppedCount(int n) : count(n) {}
  int count;
};

bool Kept(const QTextBlock& b) {
  return b.userState() == kHeaderLine || IsCalibrationLogLine(b.text().toStdString());
}

void SetBlockText(QTextDocument& doc, const QTextBlock& b, const std::string& text) {
  QTextCursor c(&doc);
  c.setPosition(b.position());
  c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  c.insertText(QString::fromStdString(text));
}

}  // namespace

TLogCap::TLogCap(QPlainTextEdit& memo, int maxLines) : QObject(&memo), memo_(memo), maxLines_(maxLines) {
  setObjectName(kCapName);
  connect(memo.document(), &QTextDocument::blockCountChanged, this, [this](int) { Trim(); });
}

TLogCap* TLogCap::Of(QPlainTextEdit& memo) {
  return memo.findChild<TLogCap*>(kCapName, Qt::FindDirectChildrenOnly);
}

void TLogCap::KeepHeader() {
  QTextDocument& doc = *memo_.document();
  // An empty log holds one empty line, which is no header.
  if (doc.isEmpty()) return;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.userState() != kDroppedLine) b.setUserState(kHeaderLine);
}

std::string TLogCap::DroppedLine(int count, int maxLines) {
  return "[" + std::to_string(count) + (count == 1 ? " line was" : " lines were") +
         " dropped here: the log keeps its last " + std::to_string(maxLines) +
         " lines, the session's first lines and each calibration block]";
}

void TLogCap::Trim() {
  if (trimming_) return;
  QTextDocument& doc = *memo_.document();
  if (doc.blockCount() <= maxLines_) return;
  trimming_ = true;
  // The oldest lines that may go go into the "dropped" line before them; the first of a run of
  // them becomes that line. The walk starts at the top each time, so what went before any line
  // still here lies before it: runs of dropped lines never meet.
  QTextCursor c(&doc);
  for (QTextBlock b = doc.begin(); b.isValid() && doc.blockCount() > maxLines_;) {
    if (Kept(b) || b.userState() == kDroppedLine) {
      b = b.next();
      continue;
    }
    if (!b.next().isValid()) break;  // the newest line stays
    const QTextBlock before = b.previous();
    if (!before.isValid() || before.userState() != kDroppedLine) {
      SetBlockText(doc, b, DroppedLine(1, maxLines_));
      b.setUserState(kDroppedLine);
      b.setUserData(new DroppedCount(1));
      b = b.next();
      continue;
    }
    // Taken out with the line break after it: the lines around it keep what they are.
    c.setPosition(b.position());
    c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    auto* dropped = static_cast<DroppedCount*>(before.userData());
    dropped->count += 1;
    SetBlockText(doc, before, DroppedLine(dropped->count, maxLines_));
    b = before.next();
  }
  trimming_ = false;
}
