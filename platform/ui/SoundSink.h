#pragma once
// Where the program's beeps and event sounds go. The default sink beeps through Qt; tests
// put in a sink that records what would have sounded.
#include <string>

class TSoundSink {
public:
  virtual ~TSoundSink() = default;
  // The plain warning beep.
  virtual void Beep();
  // The sound the user assigned to a named event ("MenuCommand", "MenuPopup"). The desktop
  // has no sound scheme of its own, so the default sink beeps.
  virtual void PlayEventSound(const std::string& eventName);
};

// The sink in use (the default one unless replaced).
TSoundSink& SoundSink();
// Replaces the sink (nullptr restores the default) and answers the previous one; the caller
// keeps ownership and restores the previous sink before its own goes away.
TSoundSink* SetSoundSink(TSoundSink* sink);
