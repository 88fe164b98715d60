/*
 * Builds a translator's target list by walking a form's components and parts, and loads and saves
 * the default list that steers the walk. Control runs from DetectNewTranslatorTargets through
 * DetectTargets and DetectTree to DetectIn, which passes candidate text properties to Offer. The
 * target list is both output and filter: an entry added for one object silences matching offers
 * from objects visited later, so visiting order decides which class is named in a question. The
 * defaults are only read during the walk and must be filled before it starts.
 */
#include "LxTargetDetection.h"

#include <QObject>

#include <fstream>
#include <sstream>

#include "Dialogs.h"
#include "Exceptions.h"
#include "LxDictionary.h"
#include "LxWidgetAdapters.h"
#include "Persistent.h"

namespace {

// Strips "\r" as well, so files with CRLF line ends parse alike; blank text gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// An empty directory becomes "." first, which also keeps dir.back() valid; the result is then
// "./Targets.txt".
std::string TargetsFile(const std::string& rootDir) {
  std::string dir = rootDir.empty() ? std::string(".") : rootDir;
  if (dir.back() != '/') dir += '/';
  return dir + "Targets.txt";
}

// The class and its registered ancestors, most derived first.
std::vector<std::string> ClassChain(TLxObject object) {
  // The object's own class name comes first, and registered infos repeating it are left out. An
  // object without a P part yields that single name.
  std::vector<std::string> names{object.ClassName()};
  if (object.P)
    for (const TClassInfo* info = &object.P->ClassInfo(); info; info = info->Parent())
      if (info->Name() != names.front()) names.push_back(info->Name());
  return names;
}

// Compares names exactly, including case, unlike the matching inside the target list. Listing a
// base class such as "TCustomMemo" also catches its registered descendants.
bool HasClass(const std::vector<std::string>& chain, std::initializer_list<const char*> names) {
  for (const std::string& c : chain)
    for (const char* n : names)
      if (c == n) return true;
  return false;
}

}  // namespace

void BuiltInDefaultTargets(TLxTargetProperties& targets) {
  targets.Clear();
  for (const char* property : {"Caption", "Hint", "Items", "Lines", "Hints", "Tabs"})
    targets.Add("", lxtkInclude, property);
}

// Replaces the content of `targets` but only appends to `problems`, so a caller can gather reports
// from several loads.
void LoadDefaultTargets(const std::string& rootDir, TLxTargetProperties& targets, std::vector<std::string>& problems) {
  targets.Clear();
  const std::string file = TargetsFile(rootDir);
  std::ifstream in(file);
  std::string line;
  int number = 0;
  // A file that did not open skips the loop, and the count test at the end then supplies the
  // built-in list.
  while (in && std::getline(in, line)) {
    // Counted before any line is skipped, so reported numbers agree with a text editor.
    ++number;
    const std::string text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == ':') continue;
    const auto comma = text.find(',');
    // Splitting at the first comma and trimming both sides turns "TButton , Hint" into mask
    // "TButton" and property "Hint".
    const std::string property = comma == std::string::npos ? std::string() : Trim(text.substr(comma + 1));
    if (property.empty()) {
      problems.push_back(file + " line " + std::to_string(number) + ": \"" + text +
                         "\" is not a class mask, a comma and a property name; skipped");
      continue;
    }
    std::string mask = Trim(text.substr(0, comma));
    // "*,Hint" and ",Hint" end up as the same entry, so the second is dropped as a duplicate
    // below.
    if (mask == "*") mask.clear();
    TLxTargetProperty entry(mask, lxtkInclude, property);
    if (targets.IndexOfEntry(entry) < 0) targets.Add(mask, lxtkInclude, property);
  }
  if (targets.Count() == 0) BuiltInDefaultTargets(targets);
}

void WriteTargetsFile(const std::string& rootDir, const TLxTargetProperties& targets) {
  const std::string file = TargetsFile(rootDir);
  std::ostringstream out;
  out << "; Default translator targets: a class mask (* for every class), a comma and a property name.\n";
  for (int i = 0; i < targets.Count(); ++i) {
    const TLxTargetProperty& e = targets.Items(i);
    // The file format has no column for the kind, so an exclude entry would come back as an
    // include.
    if (e.Kind != lxtkInclude) continue;
    out << (e.Mask.empty() ? "*" : e.Mask) << ',' << e.PropertyName << '\n';
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << out.str();
  // Closing flushes the buffered text, so the test below also sees a write that fails only at that
  // point.
  f.close();
  if (!f) throw EFCreateError("Cannot create file \"" + file + "\"");
}

TLxTargetDetector::TLxTargetDetector(const TLxTargetProperties& defaults, TLxTargetProperties& targets,
                                     std::string formName, TLxOfferQuestion ask)
    : defaults_(defaults), targets_(targets), formName_(std::move(formName)), ask_(std::move(ask)) {}

void TLxTargetDetector::Offer(const std::string& className, const std::string& property, bool consultDefaults,
                              bool ownMask) {
  if (targets_.IsExcluded(className, property)) return;
  if (consultDefaults && !defaults_.IsTarget(className, property)) return;
  if (targets_.IsTarget(className, property)) return;
  TLxOfferAnswer answer = TLxOfferAnswer::Yes;
  if (ask_)
    answer = ask_("A new target property found", "The translator can translate the " + className + "." + property +
                                                     " property and all the other \"" + property +
                                                     "\" properties on the \"" + formName_ +
                                                     "\" form.\nDo you want to add them to the targets?");
  if (answer == TLxOfferAnswer::Yes)
    targets_.Add(ownMask ? className : std::string(), lxtkInclude, property);
  else if (answer == TLxOfferAnswer::No)
    targets_.Add(className, lxtkExclude, property);
}

void TLxTargetDetector::DetectIn(TLxObject object) {
  if (!object) return;
  if (dynamic_cast<TLxDictionary*>(object.P) || dynamic_cast<TLxCustomTranslator*>(object.P)) return;
  const std::string className = object.ClassName();
  const std::vector<std::string> chain = ClassChain(object);

  // Classes that offer their own texts, whatever the default targets say.
  if (HasClass(chain, {"TMemo", "TRichEdit", "TCustomMemo"})) Offer(className, "Text", false, true);
  if (HasClass(chain, {"TStringGrid"})) Offer(className, "Cells", false, false);
  if (HasClass(chain, {"TOutline", "TCustomOutline"})) Offer(className, "Lines", false, false);
  if (HasClass(chain, {"TTreeView", "TCustomTreeView"})) Offer(className, "Items", false, false);
  if (HasClass(chain, {"TListView", "TCustomListView"})) {
    Offer(className, "Items", false, false);
    Offer(className, "Caption", false, false);
  }

  // Adapter properties are offered only if the defaults name them, and before the registered ones;
  // a name found in both places and accepted here is not asked twice.
  if (const TLxWidgetAdapter* adapter = LxAdapterFor(object.Q)) {
    for (const TLxStringProperty& p : adapter->Strings) Offer(className, p.Name, true, false);
    for (const TLxListProperty& p : adapter->Lists) Offer(className, p.Name, true, false);
  }
  if (!object.P) return;
  auto* component = dynamic_cast<TComponent*>(object.P);
  for (const TPropInfo* p : object.P->ClassInfo().Properties()) {
    // A property lacking either a getter or a setter is passed over.
    if (!p->HasGetter() || !p->HasSetter()) continue;
    if (p->Kind == tkString) {
      Offer(className, p->Name, true, false);
    } else if (p->Kind == tkClass) {
      TPersistent* value = nullptr;
      try {
        value = p->GetObject(*object.P);
      } catch (const std::exception&) {
        continue;  // a property that cannot be read is skipped
      }
      if (!value) continue;
      const TLxObject held = TLxObject::Of(value);
      const std::string heldClass = held.ClassName();
      // A held object whose class is a default target is taken whole, without a question, and its
      // properties are not examined one by one.
      if (defaults_.IsClassTarget(heldClass)) {
        if (!targets_.IsClassTarget(heldClass)) targets_.Add(heldClass, lxtkInclude, "");
        continue;
      }
      // A held component sharing this one's owner is left to the walk over that owner's
      // components. One with another owner is examined here, as are held objects that are not
      // components.
      if (auto* heldComponent = dynamic_cast<TComponent*>(value)) {
        if (component && heldComponent->Owner() != component->Owner()) DetectIn(held);
      } else {
        DetectIn(held);
      }
    }
  }
}

// Handles the object before its children, so a parent's accepted offers already apply below it.
// Children are the owned components followed by the widget's parts.
void TLxTargetDetector::DetectTree(TLxObject object) {
  DetectIn(object);
  std::vector<TLxObject> children;
  if (auto* c = dynamic_cast<TComponent*>(object.P))
    for (int i = 0; i < c->ComponentCount(); ++i)
      children.push_back(TLxObject::Of(static_cast<TPersistent*>(c->Components(i))));
  if (object.Q)
    for (QObject* part : LxChildObjects(object.Q)) {
      const TLxObject child = TLxObject::Of(part);
      // an owned component that is also a part is seen once
      if (child.P && dynamic_cast<TComponent*>(child.P) && dynamic_cast<TComponent*>(child.P)->Owner() == object.P)
        continue;
      children.push_back(child);
    }
  for (const TLxObject& child : children) DetectTree(child);
}

void TLxTargetDetector::DetectTargets(TComponent& root) { DetectTree(TLxObject::Of(static_cast<TPersistent*>(&root))); }

void DetectNewTranslatorTargets(TLxTranslator& translator, int detect, const TLxTargetProperties& defaults,
                                const std::function<bool(const std::string&)>& confirm) {
  if (detect == 0) return;
  // An empty `confirm` counts as a no when `detect` is 1.
  if (detect == 1 && !(confirm && confirm("Do you want the translator component to detect the default targets?")))
    return;
  try {
    TComponent* root = translator.Root();
    if (!root) return;
    // No question is passed, so every offer that reaches the answer is taken. Entries added before
    // an exception stay in the list.
    TLxTargetDetector detector(defaults, translator.Targets(), root->Name());
    detector.DetectTargets(*root);
  } catch (const std::exception&) {
    MessageDlg("The detection of the targets properties failed!\nSet the Targets property manually.", mtError, {mbOK});
  }
}
