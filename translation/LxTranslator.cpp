/*
 * Runs a form's translation as one recursive pass. Open settles the dictionary and notes the
 * form's font; Translate then works out the target direction, walks the tree through
 * TranslateComponent and TranslateObject, and last scales the form and sets the window's layout
 * direction. Texts go through TranslateValue, whose table rows link the text now shown to its
 * native one, so a change of language looks up the native text and not the previous translation.
 * The table lasts until Close, while visited_ is emptied for each pass. The kScaled and kMirrored
 * flags tell a pass what an earlier one did to the form.
 */
#include "LxTranslator.h"

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "Controls.h"
#include "Filer.h"
#include "LxCodePages.h"
#include "LxDictionaries.h"
#include "LxDictionary.h"
#include "LxError.h"
#include "LxModules.h"
#include "LxWidgetAdapters.h"
#include "PersistentFont.h"
#include "Streams.h"
#include "TranslationHook.h"

namespace {

bool SameNameNoCase(const std::string& a, const char* b) {
  const std::string other(b);
  // The sizes are compared first because this form of std::equal reads a.size() characters from
  // `other` without checking its end.
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char can hold for
           // non-ASCII bytes, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool RightToLeftLanguage(TLxDictionary& d) { return d.ActiveLanguage().LayoutKind() == lxlkRightToLeft; }

QWidget* WidgetOf(TLxObject object) {
  return object.Q && object.Q->isWidgetType() ? static_cast<QWidget*>(object.Q) : nullptr;
}

// The trailing line breaks of a memo's text are not part of what is translated.
std::string WithoutTrailingBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

// ---- the objects walked

TLxObject TLxObject::Of(QObject* q) { return {q, dynamic_cast<TPersistent*>(q)}; }
// A cross cast between two unrelated bases: it finds the Qt side when the object has one and gives
// null otherwise. A null argument yields an empty TLxObject.
TLxObject TLxObject::Of(TPersistent* p) { return {dynamic_cast<QObject*>(p), p}; }

// In a widget that is also a component the QObject and TPersistent parts lie at different
// addresses. A dynamic_cast to void* gives the start of the complete object, so both views yield
// one key for visited_, the table and the duplicate check among children.
const void* TLxObject::Key() const {
  if (Q) return dynamic_cast<const void*>(Q);
  return P ? dynamic_cast<const void*>(P) : nullptr;
}

// The name that targets are matched against. The adapter's name wins, then the registered one; the
// two base names say nothing about the actual class, so the C++ type name takes their place.
std::string TLxObject::ClassName() const {
  if (Q) {
    const TLxWidgetAdapter* adapter = LxAdapterFor(Q);
    if (adapter && !adapter->ClassName.empty()) return adapter->ClassName;
  }
  if (P) {
    const std::string& name = P->ClassInfo().Name();
    if (name != "TComponent" && name != "TPersistent") return name;
    return LxDemangledClassName(typeid(*P));
  }
  return Q ? LxDemangledClassName(typeid(*Q)) : std::string();
}

// ---- accelerators

std::string StripAccelerators(const std::string& text, bool& hadMarks) {
  std::string s = text;
  hadMarks = false;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '&') {
      ++i;
      continue;
    }
    hadMarks = true;
    // "File (&F)" has its mark at 6: s[5] is "(", two characters follow and s[8] is ")", so four
    // characters go from 5 and "File " remains, with its space. The size test keeps s[i + 2]
    // inside the string.
    if (i > 0 && s[i - 1] == '(' && s.size() - i - 1 >= 2 && s[i + 2] == ')') {
      s.erase(i - 1, 4);  // "(&F)" as a whole
      // The text behind the bracket has moved to where "(" stood, so reading goes on from there.
      --i;
    } else {
      s.erase(i, 1);
      // "R&&D" loses the mark at 1 and goes on at 2, giving "R&D". With a mark at the very end, i
      // passes the size and the loop ends.
      ++i;  // the character behind the mark stays, so "&&" leaves one "&"
    }
  }
  return s;
}

std::string StripAccelerators(const std::string& text) {
  bool hadMarks = false;
  return StripAccelerators(text, hadMarks);
}

// ---- the component

TLxTranslator::TLxTranslator(TComponent* owner)
    : TLxCustomTranslator(owner),
      targets_(std::make_unique<TLxTargetProperties>()),
      table_(std::make_unique<TLxTranslatorTable>()) {
  StartLxTranslatorModule();
}

TLxTranslator::~TLxTranslator() {
  // In a destructor the virtual call reaches this class's Close, while the table it clears still
  // exists; the base destructor could no longer reach it.
  Destroying();
  Close();
}

const TClassInfo& TLxTranslator::StaticClassInfo() {
  // The option names stand in the bit order of TLxTranslatorOption, since the getter and setter
  // exchange the plain mask. The default 463 is bits 0 to 3 and 6 to 8, so lxtoChangeFontCharset,
  // lxtoUpdateLocaleProperty and lxtoForceCharsetChange start switched off. A new option needs its
  // name here and a wider mask in SetOptions.
  static const TClassInfo info =
      TClassBuilder<TLxTranslator>("TLxTranslator", &TLxCustomTranslator::StaticClassInfo())
          .Enumeration("NativeLayout", {"lxroLeftToRight", "lxroRightToLeft"}, &TLxTranslator::NativeLayout,
                       &TLxTranslator::SetNativeLayout)
          .Default(lxroLeftToRight)
          .Enumeration("CharsetChange", {"lxccDisabled", "lxccNormal", "lxccAll"}, &TLxTranslator::CharsetChange,
                       &TLxTranslator::SetCharsetChange)
          .Default(lxccNormal)
          .Set(
              "Options",
              {"lxtoAutoTranslate", "lxtoCheckFont", "lxtoScaleMultiByte", "lxtoMirrorBiDirectional",
               "lxtoChangeFontCharset", "lxtoUpdateLocaleProperty", "lxtoAutoOpen", "lxtoTranslateSystemMenu",
               "lxtoTranslateOCX", "lxtoForceCharsetChange"},
              [](const TLxTranslator& t) { return static_cast<unsigned>(t.Options()); },
              [](TLxTranslator& t, unsigned v) { t.SetOptions(static_cast<TLxTranslatorOptions>(v)); })
          .Default(kLxDefaultTranslatorOptions)
          .Integer("MultiByteScale", &TLxTranslator::MultiByteScale, &TLxTranslator::SetMultiByteScale)
          .Default(100)
          .Factory([](TComponent* owner) { return new TLxTranslator(owner); })
          .Build();
  return info;
}

void TLxTranslator::DefineProperties(TFiler& filer) {
  TLxCustomTranslator::DefineProperties(filer);
  // The last argument decides whether the property is written, and it is given the same ancestor
  // as the encoder, so both judge by the same set of inherited entries.
  filer.DefineBinaryProperty(
      "TargetsData",
      [this](TStream& stream) {
        std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
        if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        targets_->ReadTargetsData(bytes);
      },
      [this](TStream& stream) {
        const std::string bytes = targets_->EncodeTargetsData(ancestorTargets_);
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      },
      targets_->HasTargetsData(ancestorTargets_));
}

// Gives the form only once its native window exists. The attribute is tested because asking Qt for
// the window id would create the window.
QWidget* TLxTranslator::WindowHandle() const {
  auto* w = dynamic_cast<QWidget*>(Root());
  return w && w->testAttribute(Qt::WA_WState_Created) ? w : nullptr;
}

TComponent* TLxTranslator::ComponentOf(TLxObject object) const { return dynamic_cast<TComponent*>(object.P); }

void TLxTranslator::Open() {
  // An open translator just runs another pass. Changed and TranslateRoot rely on this to refresh
  // the form through Open.
  if (IsOpen()) {
    Translate();
    return;
  }
  if (!Dictionary()) {
    auto& list = LxDictionaries();
    if (list.Count() == 0) {
      // In the designer a missing dictionary is no error.
      if (IsDesigning()) return;
      const TComponent* root = Root();
      throw ELxError("No dictionary has been assigned to the translator component (" + Name() + " on \"" +
                     (root ? root->Name() : std::string()) + "\" form)");
    }
    // A dictionary name that is not in the list falls back to the first dictionary, just as an
    // empty name does.
    TLxDictionary* named = DictionaryName().empty() ? nullptr : list.Find(DictionaryName());
    SetDictionary(named ? named : list.Items(0));
  }
  TLxDictionary* d = Dictionary();
  // The dictionary stays assigned when one of these tests ends the call, so a later Open goes
  // straight to them again.
  if (!d->Enabled() || d->IsDesigning() || !d->CanOpen() || targets_->Count() == 0) return;
  if (!d->Active()) OpenWithEvents(*d);
  // The font has to be noted before the first Translate, which may replace it; ApplyLanguageFont
  // returns to these values for a language that names no font.
  originalFontName_.clear();
  originalFontSize_ = 0;
  if (auto* form = dynamic_cast<QWidget*>(Root()); form && form->isWindow()) {
    originalFontName_ = form->font().family().toStdString();
    originalFontSize_ = form->font().pointSize();
  }
  if (!root_) root_ = Owner();
  Translate();
  Changed(true, true);  // not yet open: only the events
  d->RegisterTranslator(this);
  TLxCustomTranslator::Open();
}

void TLxTranslator::Close() {
  TLxCustomTranslator::Close();
  // Without its rows the next Open takes the texts then shown as native. Detach and RestoreNative
  // therefore translate back before they come here.
  table_->Clear();
  root_ = nullptr;
}

void TLxTranslator::Detach() {
  if (IsOpen()) {
    // The flags are read before the base Close and put back after it, because Translate compares
    // them with the wanted state: with kMirrored set and the native direction as target it sees a
    // change and resets the window's layout direction.
    const std::uint8_t flags = Flags();
    TLxCustomTranslator::Close();
    // Back to the native texts and layout.
    SetFlag(flags & (kScaled | kMirrored), true);
    Translate();
  }
  Close();
}

void TLxTranslator::Changed(bool languageChanged, bool localeChanged) {
  // Without lxtoAutoTranslate the texts stay as they are and just the events are raised.
  if (IsOpen() && HasOption(lxtoAutoTranslate)) Open();
  if (languageChanged) OnLanguageChange(this);
  if (localeChanged) OnLocaleChange(this);
}

void TLxTranslator::TranslateRoot(TComponent* component) {
  // The new root stays in force until Close, as Open fills root_ only when it is null.
  root_ = component;
  Open();
}

void TLxTranslator::RestoreNative() {
  if (TLxDictionary* d = Dictionary()) {
    const int locale = d->ActiveLocale();
    const TLxDictionaryOptions options = d->Options();
    // The language and the locale are both switched with lxdoAutoTranslate off, and the pass back
    // to language 0 is the explicit Open below. The saved options return last, after the locale
    // from before has been selected again.
    d->SetOptions(options & ~LxOption(lxdoAutoTranslate));
    d->SetLanguage(0);
    Open();
    d->SelectLocale(locale);
    d->SetOptions(options);
  }
  Close();
}

void TLxTranslator::Loaded() {
  TLxCustomTranslator::Loaded();
  FormLoaded();
}

void TLxTranslator::FormLoaded() {
  // The test for a dictionary keeps Open from raising its error on forms of a program that has
  // none.
  if (!IsDesigning() && HasOption(lxtoAutoOpen) && (Dictionary() || LxDictionaries().Count() > 0)) Open();
}

void TLxTranslator::Translate() {
  // Emptied here and not at the end, so objects seen in the last pass are translated again after a
  // change of language.
  visited_.clear();
  TLxDictionary* d = Dictionary();
  // Without a dictionary (a translator detaching itself) the form goes back to its own layout.
  targetRightToLeft_ = d ? RightToLeftLanguage(*d) : nativeLayout_ == lxroRightToLeft;
  if (OnBeforeTranslate) OnBeforeTranslate(this);
  auto* rootWidget = dynamic_cast<QWidget*>(Root());
  if (d && HasOption(lxtoCheckFont) && rootWidget && rootWidget->isWindow()) ApplyLanguageFont();
  // Qt adds no accelerator marks of its own, so the menus need no switching around this.
  TranslateComponent(TLxObject::Of(static_cast<TPersistent*>(Root())), 0);
  if (HasOption(lxtoTranslateSystemMenu)) TranslateSystemMenu(WindowHandle());

  // A scale of 100, zero or less switches scaling off.
  if (d && HasOption(lxtoScaleMultiByte) && multiByteScale_ != 100 && multiByteScale_ > 0 && rootWidget) {
    const bool farEast = d->ActiveLanguage().LayoutKind() == lxlkFarEast;
    const bool scaled = (Flags() & kScaled) != 0;
    // The flag keeps a second Far-East pass from enlarging the form again. With a scale of 120 a
    // width of 100 becomes 120, and the next language of another kind brings it back by 100/120 to
    // 100.
    if (farEast && !scaled) {
      Scale(multiByteScale_, 100);
      SetFlag(kScaled, true);
      if (OnScale) OnScale(this, TLxObject::Of(static_cast<TPersistent*>(Root())));
    } else if (!farEast && scaled) {
      Scale(100, multiByteScale_);
      SetFlag(kScaled, false);
      if (OnScale) OnScale(this, TLxObject::Of(static_cast<TPersistent*>(Root())));
    }
  }
  if (HasOption(lxtoMirrorBiDirectional)) {
    // Mirrored means differing from the form's own direction, not right-to-left as such: a form
    // designed right-to-left is not mirrored for a right-to-left language.
    const bool mirrored = targetRightToLeft_ != (nativeLayout_ == lxroRightToLeft);
    const bool changed = mirrored != ((Flags() & kMirrored) != 0);
    SetFlag(kMirrored, mirrored);
    // Controls placed by layouts follow the window's direction.
    if (changed && rootWidget) rootWidget->setLayoutDirection(targetRightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
  }
  if (OnAfterTranslate) OnAfterTranslate(this);
}

// Handles the children before the component itself. The handler may change its copy of the
// restrictions, and the children inherit the result; with lxrThisComponentOnly they start from
// none at all, including those handed down from above.
void TLxTranslator::TranslateComponent(TLxObject component, TLxRestrictions restrictions) {
  if (!component) return;
  if (OnRestrictComponent) OnRestrictComponent(this, component, restrictions);
  const TLxRestrictions inner = (restrictions & LxRestriction(lxrThisComponentOnly)) ? 0 : restrictions;

  // Owned components and the widget's parts first, each once, in ownership order.
  std::vector<TLxObject> children;
  // A widget can be both owned by this component and a part of it in Qt. The set covers this level
  // only; an object met again under another parent is stopped by visited_ in TranslateObject and
  // by Flipped in MirrorControl.
  std::unordered_set<const void*> seen;
  auto add = [&](TLxObject child) {
    if (child && seen.insert(child.Key()).second) children.push_back(child);
  };
  if (TComponent* c = ComponentOf(component))
    for (int i = 0; i < c->ComponentCount(); ++i) {
      TComponent* owned = c->Components(i);
      auto* widget = dynamic_cast<QWidget*>(owned);
      if (widget && widget->isWindow()) continue;  // forms translate themselves
      add(TLxObject::Of(static_cast<TPersistent*>(owned)));
    }
  if (component.Q)
    for (QObject* part : LxChildObjects(component.Q)) add(TLxObject::Of(part));
  for (const TLxObject& child : children) TranslateComponent(child, inner);

  if (!(restrictions & LxRestriction(lxrBuildInTranslation))) TranslateObject(component, restrictions);
  if (!(restrictions & LxRestriction(lxrCustomTranslation))) CustomTranslate(component);

  QWidget* widget = WidgetOf(component);
  if (HasOption(lxtoMirrorBiDirectional)) {
    bool needsOrder = true;
    if (widget) {
      TLxBidirectionalState& state = StateOf(widget);
      // Must be read before the branches below bring the state up to date, or a changed direction
      // would look like an old one. Objects that are not widgets have no state and are passed on
      // each time.
      needsOrder = state.RightToLeft != static_cast<int>(targetRightToLeft_);
      if (!(restrictions & LxRestriction(lxrFlip))) {
        // The root just records the direction and is not moved; Translate gives a window its
        // layout direction.
        if (widget == dynamic_cast<QWidget*>(Root()))
          state.RightToLeft = targetRightToLeft_ ? 1 : 0;
        else if (targetRightToLeft_ == (nativeLayout_ == lxroRightToLeft))
          UnmirrorControl(widget, state);
        else
          MirrorControl(widget, state);
      }
    }
    if (!(restrictions & LxRestriction(lxrReadingOrder)) && needsOrder) SetReadingOrder(component);
  }
  if (OnTranslate) OnTranslate(this, component);
  if (widget) widget->update();
}

void TLxTranslator::TranslateObject(TLxObject object, TLxRestrictions restrictions) {
  if (!object) return;
  // Reached as components or through object properties, these are left out together with their own
  // published strings.
  if (dynamic_cast<TLxDictionary*>(object.P) || dynamic_cast<TLxCustomTranslator*>(object.P) ||
      dynamic_cast<TPersistentFont*>(object.P))
    return;
  // Beyond sparing double work, this ends the recursion when objects refer to each other through
  // their properties.
  if (!visited_.insert(object.Key()).second) return;
  if (OnRestrictObject) {
    bool translate = true;
    OnRestrictObject(this, object, translate);
    if (!translate) return;
  }
  auto allowed = [&](const std::string& name) {
    bool translate = true;
    if (OnRestrictProperty) OnRestrictProperty(this, object, name, translate);
    return translate;
  };

  TComponent* component = ComponentOf(object);
  // The root's own texts get an empty context, so they are looked up by the form's class alone and
  // do not depend on the name of the instance.
  const bool isRoot = object.Key() == TLxObject::Of(static_cast<TPersistent*>(Root())).Key();
  std::string context;
  if (!isRoot) {
    if (component)
      context = component->Name();
    else if (object.Q)
      context = object.Q->objectName().toStdString();
  }
  const std::string className = object.ClassName();

  // The Qt side: the adapter's texts.
  if (const TLxWidgetAdapter* adapter = LxAdapterFor(object.Q)) {
    for (const TLxStringProperty& property : adapter->Strings) {
      if (!allowed(property.Name) || !targets_->IsTarget(className, property.Name)) continue;
      const std::string value = property.Get(object.Q);
      if (value.empty()) continue;
      const std::string translated = TranslateValue(object, context, value, property.Name, adapter->MenuItem);
      if (translated != value) property.Set(object.Q, translated);
    }
    // List lines share one object and property name, so their table rows are told apart by the
    // text they show. The list is written back as a whole, and only when a line has changed.
    for (const TLxListProperty& property : adapter->Lists) {
      if (!allowed(property.Name) || !targets_->IsTarget(className, property.Name)) continue;
      if (adapter->ComboBox && static_cast<QWidget*>(object.Q)->isHidden()) continue;
      std::vector<std::string> lines = property.Get(object.Q);
      bool changed = false;
      for (std::string& line : lines) {
        if (line.empty()) continue;
        std::string translated = TranslateValue(object, context, line, property.Name, false);
        if (translated != line) {
          line = std::move(translated);
          changed = true;
        }
      }
      if (changed) property.Set(object.Q, lines);
    }
  }

  if (auto* widget = qobject_cast<QWidget*>(object.Q)) AdaptOwnFont(*widget, className, restrictions);

  // The registry side: published string, object and (where asked) integer properties.
  if (!object.P) return;
  TLxDictionary* d = Dictionary();
  // Translate updates kMirrored after the walk, so this is still the state the previous pass left.
  const bool mirrored = (Flags() & kMirrored) != 0;
  const bool dictionaryRightToLeft = d && IsRightToLeftLocale(d->LanguageLocale());
  // Without the option, integers are looked at when that earlier state differs from the
  // dictionary's direction, as on the switch from a left-to-right to a right-to-left language. Of
  // the integer properties only "locale" is then set.
  const bool integers = HasOption(lxtoUpdateLocaleProperty) || (mirrored && !dictionaryRightToLeft) ||
                        (!mirrored && d && dictionaryRightToLeft);
  for (const TPropInfo* property : object.P->ClassInfo().Properties()) {
    if (!property->HasGetter() || !property->HasSetter()) continue;
    const bool isString = property->Kind == tkString;
    const bool isObject = property->Kind == tkClass;
    const bool isInteger = property->Kind == tkInteger && integers;
    if (!isString && !isObject && !isInteger) continue;
    if (!allowed(property->Name)) continue;
    if (isInteger) {
      if (component && SameNameNoCase(property->Name, "locale") && !(restrictions & LxRestriction(lxrFlip)))
        property->SetOrdinal(*object.P, d ? d->LanguageLocale() : 0);
    } else if (isString) {
      if (component && SameNameNoCase(property->Name, "name")) continue;  // never a text to translate
      if (!targets_->IsTarget(className, property->Name)) continue;
      const std::string value = property->GetString(*object.P);
      if (value.empty()) continue;
      const std::string translated = TranslateValue(object, context, value, property->Name, false);
      if (translated != value) property->SetString(*object.P, translated);
    } else {
      TPersistent* value = nullptr;
      // A getter that throws costs this one property, not the rest of the pass.
      try {
        value = property->GetObject(*object.P);
      } catch (const std::exception&) {
        continue;
      }
      if (!value) continue;
      if (auto* held = dynamic_cast<TComponent*>(value)) {
        // components of the form are treated as such
        if (component && held->Owner() != component->Owner()) TranslateObject(TLxObject::Of(value), restrictions);
      } else {
        // A part such as this has no component name, so unless it is also a Qt object its texts
        // are looked up with an empty context.
        TranslateObject(TLxObject::Of(value), restrictions);
      }
    }
  }
}

// The modules get their turn first, with null when the object is no component. Memo texts are
// handled here and so obey lxrCustomTranslation; the object and property events are not asked.
void TLxTranslator::CustomTranslate(TLxObject control) {
  LxModules().CustomTranslate(this, ComponentOf(control));
  const TLxWidgetAdapter* adapter = LxAdapterFor(control.Q);
  if (!adapter || !adapter->Memo) return;
  const std::string className = control.ClassName();
  if (!targets_->IsTarget(className, "Text")) return;
  // A memo showing "Hello\r\n" is looked up as "Hello". The table row holds the shortened text
  // too, so the next pass finds it whether or not the breaks are there.
  const std::string value = WithoutTrailingBreaks(adapter->Text.Get(control.Q));
  if (value.empty()) return;
  const std::string name = ComponentOf(control) ? ComponentOf(control)->Name() : control.Q->objectName().toStdString();
  const std::string translated = TranslateValue(control, name, value, "Text", false);
  if (translated != value) adapter->Text.Set(control.Q, translated);
}

// Say a menu item "&File" was turned into "&Datei". Its row holds native "&File" and current
// "Datei"; the next pass strips the shown text to "Datei", finds the row and looks up "&File". If
// the program has set another text meanwhile, no row matches and that text becomes native in a new
// row.
std::string TLxTranslator::TranslateValue(TLxObject object, const std::string& context, const std::string& current,
                                          const std::string& propertyName, bool menuItem) {
  if (current.empty()) return current;
  bool hadMarks = false;
  const std::string stripped = menuItem ? StripAccelerators(current, hadMarks) : current;
  auto strip = [menuItem](const std::string& text) { return menuItem ? StripAccelerators(text) : text; };
  const void* key = object.Key();
  for (int i = 0; i < table_->Count(); ++i) {
    TLxTranslatorTableItem& item = table_->Items(i);
    if (item.Object != key || item.PropertyName != propertyName || item.CurrentStripped != stripped) continue;
    bool nativeMarks = false;
    // The marks that count are those of the native text, since that is what is looked up; the
    // shown translation may have others or none.
    if (menuItem) StripAccelerators(item.NativeText, nativeMarks);
    std::string result = LookupValue(item.NativeText, item.NativeStripped, nativeMarks, context);
    // Needed for the next pass, which recognises the row by this text.
    item.CurrentStripped = strip(result);
    return result;
  }
  std::string result = LookupValue(current, stripped, hadMarks, context);
  auto item = std::make_unique<TLxTranslatorTableItem>();
  item->Object = key;
  item->Context = context;
  item->PropertyName = propertyName;
  item->NativeText = current;
  item->NativeStripped = stripped;
  item->CurrentStripped = strip(result);
  table_->Add(std::move(item));
  return result;
}

std::string TLxTranslator::LookupValue(const std::string& native, const std::string& nativeStripped, bool hadMarks,
                                       const std::string& context) {
  TLxDictionary* d = Dictionary();
  // Returning the native text is what puts the form back when a translator has detached.
  if (!d) return native;
  std::string translation;
  if (d->ScopedLookups()) {
    // The form's own class is the scope; the forms of this program derive from the
    // framework's form directly.
    const std::string scope = Root() ? LxDemangledClassName(typeid(*Root())) : std::string();
    // The text is tried as written, then without its marks, so "&Save" can be served by an entry
    // for "Save".
    if (d->Lookup(native, scope, context, translation) ||
        (hadMarks && d->Lookup(nativeStripped, scope, context, translation)))
      return ApplyMissingTranslationRule(*d, native, translation, true);
    // The flat search runs only after the scoped one has failed, and a hit is returned as it is,
    // without the missing-translation rule.
    if (forceFlatLookup_ || d->HasOption(lxdoUseFlatTranslation)) {
      if (d->LookupFlat(native, translation)) return translation;
      if (hadMarks && d->LookupFlat(nativeStripped, translation)) return translation;
    }
    return ApplyMissingTranslationRule(*d, native, {}, false);
  }
  bool found = d->LookupFlat(native, translation);
  if (!found && hadMarks) found = d->LookupFlat(nativeStripped, translation);
  return ApplyMissingTranslationRule(*d, native, translation, found);
}

// Each property falls back by itself to the value noted at Open, so a language with a font name
// but size 0 gets the form's original size.
void TLxTranslator::ApplyLanguageFont() {
  TLxDictionary* d = Dictionary();
  auto* form = dynamic_cast<QWidget*>(Root());
  if (!d || !form || !form->isWindow()) return;
  const TLxLanguage& language = d->ActiveLanguage();
  const std::string name = !language.FontName.empty() ? language.FontName : originalFontName_;
  const int size = language.FontSize != 0 ? language.FontSize : originalFontSize_;
  QFont font = form->font();
  if (!name.empty() && font.family().toStdString() != name) font.setFamily(QString::fromStdString(name));
  // QFont reports a point size of -1 for a font set in pixels; such an original size is not
  // applied.
  if (size > 0 && font.pointSize() != size) font.setPointSize(size);
  if (font != form->font()) form->setFont(font);
}

void TLxTranslator::AdaptOwnFont(QWidget& control, const std::string& className, TLxRestrictions restrictions) {
  TLxDictionary* d = Dictionary();
  if (!d || charsetChange_ == lxccDisabled || (restrictions & LxRestriction(lxrCharset)) || className == "TColumnTitle")
    return;
  // The form's own font is ApplyLanguageFont's; a font taken from the parent follows it.
  if (control.isWindow() || !control.testAttribute(Qt::WA_SetFont)) return;
  // With lxccNormal a control is passed over as long as neither it nor its parent has a native
  // window.
  if (charsetChange_ == lxccNormal && !control.testAttribute(Qt::WA_WState_Created) &&
      !(control.parentWidget() && control.parentWidget()->testAttribute(Qt::WA_WState_Created)))
    return;
  const TLxLanguage& language = d->ActiveLanguage();
  QFont font = control.font();
  // There is no fallback here: an empty name or a size of 0 leaves the control what it has now.
  if (!language.FontName.empty() && font.family().toStdString() != language.FontName)
    font.setFamily(QString::fromStdString(language.FontName));
  if (language.FontSize > 0 && font.pointSize() != language.FontSize) font.setPointSize(language.FontSize);
  if (font != control.font()) control.setFont(font);
}

// The first call for a control notes its left edge, so it has to come before any move;
// TranslateComponent asks for the state ahead of mirroring. The states are held by pointer, so a
// returned reference stays valid while the list grows.
TLxBidirectionalState& TLxTranslator::StateOf(QWidget* control) {
  for (auto& state : bidiStates_)
    if (state->Widget == control) return *state;
  auto state = std::make_unique<TLxBidirectionalState>();
  state->Widget = control;
  state->Control = dynamic_cast<TComponent*>(control);
  state->OriginalLeft = control->x();
  bidiStates_.push_back(std::move(state));
  return *bidiStates_.back();
}

void TLxTranslator::MirrorControl(QWidget* control, TLxBidirectionalState& state) {
  // A module that returns true has dealt with the control, state included. Flipped stops a second
  // flip, which would put the control back.
  if (LxModules().MirrorControl(this, state.Control, state) || state.Flipped) return;
  state.Flipped = true;
  state.RightToLeft = 1;
  QWidget* parent = control->parentWidget();
  // In a parent 400 wide, a control 80 wide at 20 goes to 400 - 80 - 20 = 300. Laid-out controls
  // are marked as flipped but left to their layout.
  if (parent && !LxLaidOut(control)) control->move(parent->width() - control->width() - control->x(), control->y());
}

void TLxTranslator::UnmirrorControl(QWidget* control, TLxBidirectionalState& state) {
  if (LxModules().UnmirrorControl(this, state.Control, state) || !state.Flipped) return;
  state.Flipped = false;
  state.RightToLeft = 0;
  // The noted edge is used instead of flipping back, so a parent resized in the meantime does not
  // shift the control.
  if (!LxLaidOut(control)) control->move(state.OriginalLeft, control->y());
}

bool TLxTranslator::SetReadingOrder(TLxObject control) {
  return LxModules().SetReadingOrder(this, ComponentOf(control));
}

// Works from the original left edge, not the present one, and can thus be repeated: when the
// parent of that control grows from 400 to 500, it goes to 500 - 80 - 20 = 400.
void TLxTranslator::RepositionMirrored(QWidget* control) {
  if (!(Flags() & kMirrored) || !control || control == dynamic_cast<QWidget*>(Root())) return;
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  for (auto& state : bidiStates_)
    if (state->Widget == control && state->Flipped && !LxLaidOut(control))
      control->move(parent->width() - control->width() - state->OriginalLeft, control->y());
}

void TLxTranslator::RepositionAllMirrored() {
  for (auto& state : bidiStates_) RepositionMirrored(state->Widget);
}

void TLxTranslator::Scale(int numerator, int denominator) {
  auto* root = dynamic_cast<QWidget*>(Root());
  if (!root) return;
  // Multiplying first keeps the ratio in whole numbers: 33 at 120/100 gives 39, while 120 / 100
  // alone would be 1.
  auto scaled = [&](int v) { return v * numerator / denominator; };
  // findChildren goes through all levels, and since each geometry is relative to its parent, one
  // scaling per widget is enough.
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (child->isWindow() || LxLaidOut(child)) continue;
    const QRect r = child->geometry();
    child->setGeometry(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
  }
  QFont font = root->font();
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * numerator / denominator);
  root->setFont(font);
  root->resize(scaled(root->width()), scaled(root->height()));
}

// ---- the forms' side

TLxTranslator* FindFormTranslator(TComponent& form) {
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* translator = dynamic_cast<TLxTranslator*>(form.Components(i))) return translator;
  return nullptr;
}

TLxTranslator* AddFormTranslator(TComponent& form, const std::string& dictionaryName,
                                 const std::vector<std::pair<std::string, std::string>>& targets) {
  auto* translator = new TLxTranslator(&form);
  // If the name is taken, the translator keeps the one it was created with.
  if (!form.FindComponent("LxTranslator1")) translator->SetName("LxTranslator1");
  translator->SetDictionaryName(dictionaryName);
  for (const auto& [mask, property] : targets) translator->Targets().Add(mask, lxtkInclude, property);
  return translator;
}

void StartLxTranslatorModule() {
  // The first translator built or the first direct call runs this, once. Nothing in here may
  // construct a translator: its constructor would enter this initialisation again, which is
  // undefined.
  static const bool started = [] {
    RegisterClass(TLxTranslator::StaticClassInfo());
    SetTranslateFormHook([](TComponent& form, const std::string& dictionary) {
      TLxTranslator* translator = FindFormTranslator(form);
      // A form that has a translator keeps that one's dictionary name and targets. A new one gets
      // its targets before FormLoaded, since Open does nothing without any.
      if (!translator) translator = AddFormTranslator(form, dictionary, {{"", "Hint"}, {"", "Caption"}});
      translator->FormLoaded();
    });
    return true;
  }();
  (void)started;
}
