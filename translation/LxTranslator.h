#pragma once
// The translator component placed on a form: it walks the form's components (the components
// the form owns and its Qt widgets and actions, see LxWidgetAdapters.h) and their published
// properties, replaces every text property its target list names by the dictionary's
// translation, and keeps the native texts so that each later translation starts from them.
// It adapts the form's font to the language, scales the form for Far-East languages and
// mirrors control positions for right-to-left ones. Without a dictionary it never opens and
// changes nothing.
//
// The target list is stored in component streams as "TargetsData" (LxTargets.h gives the
// bytes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "LxCustomTranslator.h"
#include "LxTargets.h"
#include "LxTranslatorTable.h"

class QObject;
class TLxTranslator;

enum TLxReadingOrder { lxroLeftToRight, lxroRightToLeft };
enum TLxCharsetChange { lxccDisabled, lxccNormal, lxccAll };

enum TLxTranslatorOption {
  lxtoAutoTranslate,
  lxtoCheckFont,
  lxtoScaleMultiByte,
  lxtoMirrorBiDirectional,
  lxtoChangeFontCharset,
  lxtoUpdateLocaleProperty,
  lxtoAutoOpen,
  lxtoTranslateSystemMenu,
  lxtoTranslateOCX,
  lxtoForceCharsetChange,
};
// A set of TLxTranslatorOption, bit n = option n.
using TLxTranslatorOptions = std::uint16_t;
constexpr TLxTranslatorOptions LxTranslatorOption(TLxTranslatorOption option) {
  return static_cast<TLxTranslatorOptions>(1u << option);
}
inline constexpr TLxTranslatorOptions kLxDefaultTranslatorOptions = 463;

enum TLxRestriction {
  lxrBuildInTranslation,
  lxrCustomTranslation,
  lxrFlip,
  lxrReadingOrder,
  lxrThisComponentOnly,
  lxrCharset,
};
using TLxRestrictions = unsigned;
constexpr TLxRestrictions LxRestriction(TLxRestriction r) { return 1u << r; }

// What the translator walks: a component of the registry, a Qt object, or one object that is
// both (a widget that is also a component).
struct TLxObject {
  QObject* Q = nullptr;
  TPersistent* P = nullptr;
  static TLxObject Of(QObject* q);
  static TLxObject Of(TPersistent* p);
  explicit operator bool() const { return Q || P; }
  // The same address for both views of one object.
  const void* Key() const;
  std::string ClassName() const;
};

using TLxTranslateNotifyEvent = std::function<void(TLxTranslator* translator, TLxObject component)>;
using TLxRestrictComponentEvent =
    std::function<void(TLxTranslator* translator, TLxObject component, TLxRestrictions& restrictions)>;
using TLxRestrictObjectEvent = std::function<void(TLxTranslator* translator, TLxObject object, bool& translate)>;
using TLxRestrictPropertyEvent =
    std::function<void(TLxTranslator* translator, TLxObject object, const std::string& name, bool& translate)>;

class TLxTranslator : public TLxCustomTranslator {
public:
  explicit TLxTranslator(TComponent* owner = nullptr);
  ~TLxTranslator() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TLxReadingOrder NativeLayout() const { return nativeLayout_; }
  void SetNativeLayout(TLxReadingOrder layout) { nativeLayout_ = layout; }
  TLxTargetProperties& Targets() { return *targets_; }
  const TLxTargetProperties& Targets() const { return *targets_; }
  // Copies the entries.
  void SetTargets(const TLxTargetProperties& targets) { targets_->Assign(targets); }
  TLxCharsetChange CharsetChange() const { return charsetChange_; }
  void SetCharsetChange(TLxCharsetChange change) { charsetChange_ = change; }
  TLxTranslatorOptions Options() const { return options_; }
  void SetOptions(TLxTranslatorOptions options) { options_ = options & 0x3FF; }
  bool HasOption(TLxTranslatorOption option) const { return (options_ & LxTranslatorOption(option)) != 0; }
  int MultiByteScale() const { return multiByteScale_; }
  void SetMultiByteScale(int scale) { multiByteScale_ = scale; }
  // The translator of the form this one's form inherits from: only the entries it lacks are
  // written to a stream.
  void SetAncestorTargets(const TLxTargetProperties* ancestor) { ancestorTargets_ = ancestor; }

  TLxTranslateNotifyEvent OnTranslate, OnScale;
  TLxRestrictComponentEvent OnRestrictComponent;
  TLxRestrictObjectEvent OnRestrictObject;
  TLxRestrictPropertyEvent OnRestrictProperty;

  // What is translated: the component set by TranslateRoot, else the owner.
  TComponent* Root() const { return root_ ? root_ : Owner(); }
  bool TargetRightToLeft() const { return targetRightToLeft_; }
  const TLxTranslatorTable& Table() const { return *table_; }

  QWidget* WindowHandle() const override;
  // Opens with the named (else the first) dictionary and translates. ELxError when there is
  // no dictionary at all. A translator without targets, or whose dictionary is disabled or
  // cannot open, does nothing.
  void Open() override;
  void Close() override;
  void Detach() override;
  void Translate() override;
  void Changed(bool languageChanged, bool localeChanged) override;
  void TranslateRoot(TComponent* component);
  // Translates back into the dictionary's language 0 and closes; the dictionary stays on it.
  void RestoreNative();
  // Called when the form is complete: opens with lxtoAutoOpen when a dictionary exists.
  void FormLoaded();

  // A flipped control's left follows its parent's width.
  void RepositionMirrored(QWidget* control);
  void RepositionAllMirrored();

protected:
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;
  virtual void TranslateObject(TLxObject object, TLxRestrictions restrictions);
  virtual void ApplyLanguageFont();
  virtual void MirrorControl(QWidget* control, TLxBidirectionalState& state);
  virtual void UnmirrorControl(QWidget* control, TLxBidirectionalState& state);
  virtual void CustomTranslate(TLxObject control);
  // A control that keeps a font of its own (not its parent's) takes the active language's font
  // name and size, as CharsetChange allows: never with lxccDisabled, always with lxccAll, with
  // lxccNormal only once the control or its parent has its window.
  void AdaptOwnFont(QWidget& control, const std::string& className, TLxRestrictions restrictions);
  virtual bool SetReadingOrder(TLxObject control);
  virtual void TranslateComponent(TLxObject component, TLxRestrictions restrictions);

private:
  std::string TranslateValue(TLxObject object, const std::string& context, const std::string& current,
                             const std::string& propertyName, bool menuItem);
  std::string LookupValue(const std::string& native, const std::string& nativeStripped, bool hadMarks,
                          const std::string& context);
  TLxBidirectionalState& StateOf(QWidget* control);
  void Scale(int numerator, int denominator);
  TComponent* ComponentOf(TLxObject object) const;

  TLxReadingOrder nativeLayout_ = lxroLeftToRight;
  std::unique_ptr<TLxTargetProperties> targets_;
  TLxCharsetChange charsetChange_ = lxccNormal;
  TLxTranslatorOptions options_ = kLxDefaultTranslatorOptions;
  int multiByteScale_ = 100;
  const TLxTargetProperties* ancestorTargets_ = nullptr;

  bool forceFlatLookup_ = false;
  bool targetRightToLeft_ = false;
  TComponent* root_ = nullptr;
  std::unique_ptr<TLxTranslatorTable> table_;
  std::unordered_set<const void*> visited_;
  std::vector<std::unique_ptr<TLxBidirectionalState>> bidiStates_;
  std::string originalFontName_;
  int originalFontSize_ = 0;
};

// Every "&" removed (a doubled one leaves one), a "(&X)" removed whole; `hadMarks` tells
// whether there was any.
std::string StripAccelerators(const std::string& text, bool& hadMarks);
std::string StripAccelerators(const std::string& text);

// Starts the engine's side of the forms: installs the hook forms call when they are complete
// (TranslateForm of the window framework). The hook gives a form without a translator one
// with the dictionary name passed and the targets Hint and Caption of every class, then lets
// the form's translator open when a dictionary exists.
void StartLxTranslatorModule();
// The translator a form owns, or none.
TLxTranslator* FindFormTranslator(TComponent& form);
// A translator owned by `form`, named "LxTranslator1", with the dictionary name and include
// targets of every class for `properties`.
TLxTranslator* AddFormTranslator(TComponent& form, const std::string& dictionaryName,
                                 const std::vector<std::pair<std::string, std::string>>& targets);
