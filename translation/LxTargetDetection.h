#pragma once
// Finding a translator's targets: which text properties of a form's components can be
// translated. Without a form designer this runs by hand (tools/lx-targets); the rules are the
// designer's: the default targets (from "Targets.txt" or built in) say which properties are
// worth offering, a few classes offer their own, and every offer is taken, refused (an
// exclude entry) or skipped.
#include <functional>
#include <string>
#include <vector>

#include "LxTargets.h"
#include "LxTranslator.h"

class TComponent;

// The built-in default targets: "Caption", "Hint", "Items", "Lines", "Hints", "Tabs", each for
// every class.
void BuiltInDefaultTargets(TLxTargetProperties& targets);
// The default targets from "Targets.txt" in `rootDir`: one "mask,property" a line (split at
// the first comma; a mask of "*" or nothing is every class); empty lines and lines starting
// with ";" or ":" are skipped, a line without a comma or without a property name is reported
// in `problems` with its number and skipped. The built-in list when the file is missing or
// gives no entry.
void LoadDefaultTargets(const std::string& rootDir, TLxTargetProperties& targets, std::vector<std::string>& problems);
// Writes `targets` (include entries) as a "Targets.txt" in `rootDir`; EFCreateError naming the
// file when it cannot be written.
void WriteTargetsFile(const std::string& rootDir, const TLxTargetProperties& targets);

enum class TLxOfferAnswer { Yes, No, Cancel };
// Asked before a property is added (the question's text as shown to the designer).
using TLxOfferQuestion = std::function<TLxOfferAnswer(const std::string& caption, const std::string& text)>;

class TLxTargetDetector {
public:
  // `targets` receives the entries; `ask` empty means every offer is taken.
  TLxTargetDetector(const TLxTargetProperties& defaults, TLxTargetProperties& targets, std::string formName,
                    TLxOfferQuestion ask = {});

  // The offers of one object (dictionaries and translators offer nothing).
  void DetectIn(TLxObject object);
  // DetectIn on `root`, then on every component and part of it.
  void DetectTargets(TComponent& root);

private:
  void Offer(const std::string& className, const std::string& property, bool consultDefaults, bool ownMask);
  void DetectTree(TLxObject object);

  const TLxTargetProperties& defaults_;
  TLxTargetProperties& targets_;
  std::string formName_;
  TLxOfferQuestion ask_;
};

// What a new translator does by the "Detect" value: 0 nothing, 1 asks `confirm` ("Do you want
// the translator component to detect the default targets?") and detects on yes, 2 (and any
// other value) detects at once. Any failure is caught and shown in an error dialog: "The
// detection of the targets properties failed!", a line break, "Set the Targets property
// manually.".
void DetectNewTranslatorTargets(TLxTranslator& translator, int detect, const TLxTargetProperties& defaults,
                                const std::function<bool(const std::string&)>& confirm);
