/*
 * Shows a borderless message box with the logo, reusing one instance through the global
 * SplashScreenForm. ShowSplashScreen checks the time-out, creates the box if there is none, sets
 * its text, restarts the timer and paints at once. The box goes away through HideSplashScreen,
 * called either by the operation or by the timer's handler. Hiding keeps the object for the next
 * show; only its destructor clears the global pointer.
 */
#include "ProgressBox.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <cstdint>
#include <limits>

#include "Application.h"
#include "Exceptions.h"
#include "Graphics.h"
#include "ProgramLogo.h"
#include "QtGraphics.h"
#include "TranslationHook.h"

TSplashScreenForm* SplashScreenForm = nullptr;

namespace {
constexpr int kWidth = 354;
constexpr int kHeight = 181;

// Turns "\r" and "\r\n" into a single "\n" and keeps a lone "\n" as it is. For example "a\r\nb"
// becomes "a\nb", while "a\r\rb" keeps its blank line as "a\n\nb".
std::string LineBreaks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
}  // namespace

TSplashScreenForm::TSplashScreenForm(TComponent* owner) : TForm(owner) {
  SetName("SplashScreenForm");
  SetBorderStyle(bsNone);
  setFixedSize(kWidth, kHeight);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 0, kWidth, kHeight);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(2);
  Panel1->setAutoFillBackground(true);
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::Window, ToQColor(RGB(254, 206, 104)));
  Panel1->setPalette(palette);

  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(3, 3, 3, 3);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(240, 40);
  QPixmap logo;
  const std::string_view png = ProgramLogoPng();
  logo.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<uint>(png.size()), "PNG");
  Image1->setPixmap(logo);
  layout->addWidget(Image1, 0, Qt::AlignHCenter | Qt::AlignTop);
  // The stretch takes the spare height, which keeps the logo at the top and the fixed-height text
  // at the bottom.
  layout->addStretch(1);

  Label1 = new QLabel(Panel1);
  Label1->setObjectName("Label1");
  Label1->setFixedHeight(101);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  TFont font;
  font.Name = "Arial";
  font.SetHeight(-15);
  font.Style = fsBold;
  Label1->setFont(ToQFont(font));
  QPalette labelPalette = Label1->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::black);
  Label1->setPalette(labelPalette);
  layout->addWidget(Label1);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetOnTimer([this] { Timer1Timer(); });

  // The box carries a translator for dictionary "Dictionary1" (captions and hints).
  TranslateForm(*this, "Dictionary1");
}

TSplashScreenForm::~TSplashScreenForm() {
  Destroying();
  // Without this the global would dangle and the next show would use a deleted box; cleared, it
  // makes the next show build a new one.
  if (SplashScreenForm == this) SplashScreenForm = nullptr;
}

void TSplashScreenForm::Timer1Timer() {
  HideSplashScreen();
}

void ShowSplashScreen(TComponent* /*owner*/, const std::string& text, int seconds, bool stayOnTop) {
  // Multiplied in 64 bits so that the product itself cannot overflow before it is checked. The
  // largest accepted value is 2147483 seconds (2147483000 ms); 2147484 raises.
  const std::int64_t ms = static_cast<std::int64_t>(seconds) * 1000;
  if (ms > std::numeric_limits<std::int32_t>::max()) throw EIntOverflow("Integer overflow");
  if (ms < 0) throw ERangeError("Range check error");

  // The box is the application's: freeing the first caller's form must not take it along.
  if (!SplashScreenForm) SplashScreenForm = new TSplashScreenForm(Application);
  TSplashScreenForm& box = *SplashScreenForm;
  box.Label1->setText(QString::fromStdString(LineBreaks(text)));
  box.Timer1->SetInterval(static_cast<int>(ms));
  // Each show restarts the time-out, also with an unchanged interval.
  box.Timer1->SetEnabled(false);
  box.Timer1->SetEnabled(true);
  box.SetStayOnTop(stayOnTop);
  // A box already on screen stays where it is when only its text changes.
  if (!box.isVisible()) box.CenterOnScreen();
  box.Show();
  // Paint now: the caller is about to block the user-interface thread.
  box.repaint();
}

void HideSplashScreen() {
  if (!SplashScreenForm) return;
  SplashScreenForm->Hide();
  // Stopped so that an old time-out cannot fire after the box has been hidden.
  SplashScreenForm->Timer1->SetEnabled(false);
}
