/*
 * Opens a plot's run-time editor, either to use it by hand or to picture its pages one after
 * another. The picture run walks the tabs of the main page control and, within each page, the
 * visible tabs of the page controls directly inside it. Each picture is taken from the screen
 * after events have been processed for a while, so the run needs a display. A failed picture
 * doesn't stop the run but makes the exit code 1.
 */
#include "PlotDemoEditorPages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "Application.h"
#include "PlotComponent.h"
#include "PlotEditorForm.h"
#include "PlotMasterManager.h"
#include "xEditorButtons.h"

namespace {

// Keeps handling events for at least the given time, so that timers and delayed repaints get their
// turn. A single processEvents call would miss those that fall due later. The short sleep keeps
// the wait from using a full processor core.
void SettleEditorPages(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// Makes a tab's text fit for a file name: letters and digits in lower case, each run of other
// characters as one dash, none at either end. "Data (raw)" becomes "data-raw".
std::string PageFileName(const QString& text) {
  std::string out;
  for (const QChar ch : text) {
    if (ch.isLetterOrNumber())
      out += static_cast<char>(ch.toLower().toLatin1());
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// The editor as the screen shows it, its window frame included.
bool ShootEditor(QWidget& form, const QString& file) {
  SettleEditorPages(150);
  QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  const QRect frame = form.frameGeometry();
  // Window 0 stands for the whole screen, so the area includes the frame, and also anything lying
  // on top of the editor.
  const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  return shot.save(file, "PNG");
}

// The page controls directly inside `page` (not those of nested pages).
QList<QTabWidget*> SubPageControls(QWidget* page) {
  // findChildren searches all levels, so each hit is checked by climbing from it to the page.
  // Another tab widget met on the way means that it is nested.
  QList<QTabWidget*> found;
  for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
    QWidget* parent = tabs->parentWidget();
    bool nested = false;
    for (; parent && parent != page; parent = parent->parentWidget())
      if (qobject_cast<QTabWidget*>(parent)) nested = true;
    if (!nested) found.push_back(tabs);
  }
  return found;
}

}  // namespace

int RunEditorPagesDemo(int argc, char** argv) {
  QString dir;
  int width = 0, height = 0;  // 0: the size the editor opens at
  for (int i = 2; i < argc; ++i) {
    // An option needs a value after it, so one at the very end is refused. The ++i in the branches
    // consumes that value.
    bool understood = i + 1 < argc;
    if (understood && std::strcmp(argv[i], "--screenshots") == 0)
      dir = QString::fromLocal8Bit(argv[++i]);
    else if (understood && std::strcmp(argv[i], "--size") == 0)
      understood = std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
    else
      understood = false;
    if (!understood) {
      std::cerr << "usage: plotdemo editor-pages [--screenshots DIR] [--size WIDTHxHEIGHT]\n";
      return 2;
    }
  }
  TApplication application(argc, argv);
  TxXYPlot plot;
  plot.resize(640, 420);
  plot.AddChannel();
  plot.AddLimit();
  plot.AddTable();
  // Set before the editor opens, so the editor starts with this span.
  plot.XAxis(0)->SetSpan(1.000923157);
  for (int i = 0; i < 50; ++i) {
    plot.Channel(0)->AddXY(i * 0.02, 10 + i);
    plot.Channel(1)->AddXY(i * 0.02, 40 - i * 0.5);
  }
  plot.show();
  plot.EditorFormStyle = 1;  // modeless, so that this demo keeps running
  plot.MasterManager().ShowEditor();
  auto* form = plot.MasterManager().EditorForm();
  if (!form) {
    std::cerr << "the editor did not open\n";
    return 1;
  }
  if (width > 0) {
    // From the screen's corner, so that a taller window stays on the screen.
    const QPoint frame = form->geometry().topLeft() - form->frameGeometry().topLeft();
    // setGeometry places the area inside the frame. Its offset within the frame is used as the
    // position, which puts the frame's own corner at 0, 0.
    form->setGeometry(QRect(frame, QSize(width, height)));
  }
  if (dir.isEmpty()) return application.Run();

  QDir().mkpath(dir);
  SettleEditorPages(500);
  std::cout << "editor " << form->width() << " x " << form->height() << " (frame " << form->frameGeometry().width()
            << " x " << form->frameGeometry().height() << ") on a screen of "
            << form->screen()->availableGeometry().width() << " x " << form->screen()->availableGeometry().height()
            << "\n";
  auto* top = dynamic_cast<QTabWidget*>(form->FindComponent("PageControl"));
  // Covers both a missing component and one that is not a tab widget.
  if (!top) {
    std::cerr << "no page control\n";
    return 1;
  }
  // Runs on across all pages, so file names sort in the order the pictures were taken.
  int shot = 0;
  bool ok = true;
  for (int i = 0; i < top->count(); ++i) {
    top->setCurrentIndex(i);
    const std::string page = PageFileName(top->tabText(i));
    const QList<QTabWidget*> subs = SubPageControls(top->widget(i));
    bool shotOne = false;
    for (QTabWidget* sub : subs) {
      for (int j = 0; j < sub->count(); ++j) {
        // Hidden tabs get neither a picture nor a number.
        if (!sub->isTabVisible(j)) continue;
        sub->setCurrentIndex(j);
        const QString name = QString("%1/%2-%3-%4.png")
                                 .arg(dir)
                                 .arg(++shot, 2, 10, QChar('0'))
                                 .arg(QString::fromStdString(page))
                                 .arg(QString::fromStdString(PageFileName(sub->tabText(j))));
        // The call stands before the && so that pictures are still taken after one has failed.
        ok = ShootEditor(*form, name) && ok;
        shotOne = true;
      }
    }
    // Pages without sub-pages, or with hidden ones alone, get one picture named after the page.
    if (!shotOne)
      ok = ShootEditor(*form, QString("%1/%2-%3.png").arg(dir).arg(++shot, 2, 10, QChar('0')).arg(QString::fromStdString(page))) && ok;
  }
  std::cout << shot << " pictures in " << dir.toStdString() << "\n";
  return ok ? 0 : 1;
}
