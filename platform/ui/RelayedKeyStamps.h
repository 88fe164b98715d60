#pragma once
// Keys relayed by the desktop's accessibility bus. While a screen reader listens on the bus,
// Qt's bridge to it holds back each key press the window system delivers, asks the bus whether
// a listener takes the key, and hands the program a copy of the press afterwards: later (after
// whatever the key started, a menu loop or a question, has ended), no longer the window
// system's, and without its time stamp. The program knows a key's press from its shortcut check
// by that stamp (a key that acted at its shortcut check, such as F10 or the Enter that chooses
// from an open list, is not acted on again at its press), so a copy without it would act a
// second time: the menu bar opened again after the Escape that closed it, a unit chosen twice
// and the restart question asked again after it was answered.
//
// The filter installed here gives each copy the stamp of the press it copies. A press's shortcut
// check comes from the window system to the window before the press and is never held back: the
// stamps of the last presses are kept from it until the press itself comes, and a copy takes the
// oldest kept stamp of its key. (The copies of two presses may come in another order than their
// checks did: a check that opens a question holds its own press back until the question is
// answered, while the keys that answer it are handed on.) The bridge puts its filter in front of
// every other whenever it starts holding keys back, so a press this filter sees from the window
// system was not held back and its stamp is dropped.
#include <QObject>

#include <cstdint>
#include <deque>

class QKeyEvent;

class TRelayedKeyStamps : public QObject {
public:
  // How many presses' stamps are kept for copies still to come.
  static constexpr std::size_t kKept = 32;

  // Installs the filter on the application (once; it goes with the application object).
  static void Install();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TPress {
    int Key = 0;
    std::uint32_t ScanCode = 0;
    std::uint64_t Stamp = 0;
  };
  void Keep(const QKeyEvent& check);
  void Forget(const QKeyEvent& press);
  void Restamp(QKeyEvent& copy);

  std::deque<TPress> kept_;
};
