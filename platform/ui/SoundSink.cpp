/*
 * Routes beeps through a replaceable sink pointer that is never null.
 */
#include "SoundSink.h"

#include <QApplication>

namespace {
TSoundSink gDefaultSink;
TSoundSink* gSink = &gDefaultSink;
}  // namespace

void TSoundSink::Beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void TSoundSink::PlayEventSound(const std::string&) {
  Beep();
}

TSoundSink& SoundSink() {
  return *gSink;
}

TSoundSink* SetSoundSink(TSoundSink* sink) {
  // The default sink is reported as nullptr, which restores it when passed back in.
  TSoundSink* previous = gSink == &gDefaultSink ? nullptr : gSink;
  gSink = sink ? sink : &gDefaultSink;
  return previous;
}
