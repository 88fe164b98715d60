// A drop-down list's Enter: the key that chooses an item in the open list does only that. Qt hands
// the same key's press on to the box once the list has closed (after the choice's handler ran),
// and from the box it would go on to the window's default button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "ComboBox.h"
#include "UiTestEnvironment.h"

namespace comboboxtest {

// One event of the key `key` at `to`, with the window system's time stamp `time`.
bool SendKey(QObject* to, QEvent::Type type, int key, quint64 time) {
  QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Escape ? QString() : QStringLiteral("\r"));
  event.setTimestamp(time);
  event.ignore();
  QApplication::sendEvent(to, &event);
  return event.isAccepted();
}

TEST(ComboBoxEnter, TheEnterThatChoosesAnItemGoesNoFurtherThanTheList) {
  QDialog window;
  auto* layout = new QVBoxLayout(&window);
  auto* units = new TComboBox(nullptr, &window);
  units->addItems({QStringLiteral("meters (m)"), QStringLiteral("feet (ft)")});
  units->setCurrentIndex(0);
  auto* connect = new QPushButton(QStringLiteral("Connect"), &window);
  connect->setDefault(true);
  layout->addWidget(units);
  layout->addWidget(connect);
  std::vector<std::string> happened;
  units->OnChange = [&] { happened.push_back("chose " + units->currentText().toStdString()); };
  QObject::connect(connect, &QPushButton::clicked, [&] { happened.push_back("Connect"); });
  window.show();
  units->setFocus();

  // Enter in the open list (at 5000 ms): the list chooses on the key's shortcut check and
  // closes; the press then comes to the box.
  units->showPopup();
  ASSERT_TRUE(units->view()->isVisible());
  units->view()->setCurrentIndex(units->model()->index(1, 0));
  SendKey(units->view(), QEvent::ShortcutOverride, Qt::Key_Return, 5000);
  EXPECT_FALSE(units->view()->isVisible());
  SendKey(units, QEvent::KeyPress, Qt::Key_Return, 5000);
  EXPECT_EQ(happened, std::vector<std::string>{"chose feet (ft)"});

  // A later Enter on the closed box is the window's, as before (its default button).
  SendKey(units, QEvent::KeyPress, Qt::Key_Return, 5900);
  EXPECT_EQ(happened, (std::vector<std::string>{"chose feet (ft)", "Connect"}));
}

}  // namespace comboboxtest
