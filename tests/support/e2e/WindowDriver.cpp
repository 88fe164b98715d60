#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "Clock.h"
#include "ComboBox.h"
#include "DkCustomItem.h"
#include "MainForm.h"
#include "MainFormWidgets.h"
#include "xLed.h"

namespace e2e {

WindowDriver::WindowDriver(TMainForm& window, Clock& clock, bool virtualTime, FailureSink onFailure)
    : window_(window), clock_(clock), virtualTime_(virtualTime), onFailure_(std::move(onFailure)) {}

void WindowDriver::Fail(const std::string& what) const {
  if (onFailure_) onFailure_(what);
}

QWidget* WindowDriver::Find(const std::string& name) const {
  QWidget* widget = window_.Widgets().Widget(name);
  if (!widget) Fail("The main window has no control \"" + name + "\"");
  return widget;
}

void WindowDriver::Click(const std::string& name) {
  if (TDkCustomItem* item = window_.MenuItem(name)) {
    item->Click();
    QApplication::processEvents();
    return;
  }
  // An item of a page's toolbar.
  if (QAction* action = window_.Widgets().Action(name)) {
    action->trigger();
    QApplication::processEvents();
    return;
  }
  QWidget* widget = Find(name);
  if (!widget) return;
  if (!widget->isEnabled()) {
    Fail("\"" + name + "\" is disabled and cannot be clicked");
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->click();
  else
    Fail("\"" + name + "\" is not a button");
  QApplication::processEvents();
}

void WindowDriver::ClickItem(const std::string& group, const std::string& caption) {
  QWidget* box = Find(group);
  if (!box) return;
  for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
    if (button->text().toStdString() == caption) {
      if (!button->isEnabled()) Fail("\"" + caption + "\" of \"" + group + "\" is disabled");
      else button->click();
      QApplication::processEvents();
      return;
    }
  Fail("\"" + group + "\" has no item \"" + caption + "\"");
}

void WindowDriver::Type(const std::string& name, const std::string& text) {
  QWidget* widget = Find(name);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(QString::fromStdString(text));
    emit edit->editingFinished();
  } else if (widget) {
    Fail("\"" + name + "\" takes no typing");
  }
}

void WindowDriver::Choose(const std::string& name, const std::string& text) {
  auto* combo = dynamic_cast<TComboBox*>(Find(name));
  if (!combo) return;
  const int index = combo->findText(QString::fromStdString(text));
  if (index < 0) {
    Fail("\"" + name + "\" has no item \"" + text + "\"");
    return;
  }
  combo->SetItemIndex(index);
  if (combo->OnChange) combo->OnChange();
  QApplication::processEvents();
}

void WindowDriver::ShowPage(const std::string& name) {
  auto* pages = window_.Widgets().As<QTabWidget>("pgctrl_main");
  QWidget* page = Find(name);
  const int index = pages && page ? pages->indexOf(page) : -1;
  if (index < 0) {
    Fail("\"" + name + "\" is not a page of the main window");
    return;
  }
  pages->setCurrentIndex(index);
  QApplication::processEvents();
}

std::string WindowDriver::Text(const std::string& name) const {
  QWidget* widget = Find(name);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* combo = dynamic_cast<TComboBox*>(widget)) return combo->Text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title().toStdString();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText().toStdString();
  if (widget) Fail("\"" + name + "\" shows no text");
  return {};
}

bool WindowDriver::Enabled(const std::string& name) const {
  if (TDkCustomItem* item = window_.MenuItem(name)) return item->Enabled();
  if (QAction* action = window_.Widgets().Action(name)) return action->isEnabled();
  QWidget* widget = Find(name);
  return widget && widget->isEnabled();
}

bool WindowDriver::Checked(const std::string& name) const {
  if (TDkCustomItem* item = window_.MenuItem(name)) return item->Checked();
  auto* button = qobject_cast<QAbstractButton*>(Find(name));
  return button && button->isChecked();
}

bool WindowDriver::LedLit() const {
  auto* led = dynamic_cast<TxLed*>(Find("InstrLED"));
  return led && led->Active();
}

std::string WindowDriver::Caption() const { return window_.windowTitle().toStdString(); }

std::string WindowDriver::Log() const { return Text("DebugMemo"); }

void WindowDriver::Wait(std::int64_t ms) {
  if (virtualTime_) {
    QApplication::processEvents();
    clock_.PumpWait(ms);
    QApplication::processEvents();
  } else {
    clock_.PumpWait(ms);
  }
}

bool WindowDriver::WaitFor(const std::function<bool()>& done, std::int64_t ms) {
  for (std::int64_t waited = 0; !done() && waited < ms; waited += 10) Wait(10);
  return done();
}

}  // namespace e2e
