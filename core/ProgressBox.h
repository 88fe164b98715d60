#pragma once
// The "please wait" box that long operations show. One box serves the whole run; it hides
// itself when its time-out passes, so an operation that fails before hiding it leaves no box
// behind.
#include <string>

#include "Controls.h"
#include "Timer.h"

class QFrame;
class QLabel;

class TSplashScreenForm : public TForm {
public:
  explicit TSplashScreenForm(TComponent* owner);
  ~TSplashScreenForm() override;

  QFrame* Panel1;
  QLabel* Label1;
  QLabel* Image1;
  TTimer* Timer1;

  void Timer1Timer();
};

// The box, or nullptr before the first ShowSplashScreen.
extern TSplashScreenForm* SplashScreenForm;

// Shows `text` ("\r" breaks the line) in the box and (re)starts its time-out of `seconds`.
// The box belongs to the application, whatever `owner` is passed, so it outlives the form
// that first asked for it. Raises EIntOverflow when seconds x 1000 passes the 32-bit range and
// ERangeError when it is negative, before anything is shown.
void ShowSplashScreen(TComponent* owner, const std::string& text, int seconds, bool stayOnTop);
// Hides the box and stops its time-out; nothing before the first ShowSplashScreen.
void HideSplashScreen();
