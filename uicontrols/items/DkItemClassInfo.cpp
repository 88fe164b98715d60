// The published properties of the item classes, for component streams. Items are written as
// children of their root; a property the action supplies is not written.
#include "DkItems.h"
#include "ImageList.h"
#include "TypeInfo.h"

namespace {

// One list serves both MaskOptions and Options, so an option is spelled the same way in either
// set.
std::vector<std::string> OptionNames() {
  return {"dkoDefault",  "dkoDropdownArrow", "dkoImageAboveCaption", "dkoLongHintInMenuOnly", "dkoNoRotation",
          "dkoSameWidth", "dkoShowHint",     "dkoToolbarStyle",      "dkoToolbarSize"};
}

}  // namespace

// Publishes no property of its own beyond those of TComponent; the entry is there so that a stream
// can create the root by its class name.
const TClassInfo& TDkRootItem::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TDkRootItem>("TDkRootItem", &TComponent::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TDkRootItem(owner); })
                                     .Build();
  return info;
}

// Default and Stored apply to the property named just before them, so a new property must not be
// put between a property and its qualifiers. The properties with a Stored test are those that
// ActionChange copies from an action; DisplayMode, GroupIndex, Images and the option sets have
// none because an action never supplies them. Each Default has to equal the initial value of the
// field in TDkCustomItem: a value equal to its default is left out of the stream, and the loaded
// item then shows what its constructor set. ImageIndex, for instance, starts at -1, not 0.
const TClassInfo& TDkItem::StaticClassInfo() {
  using I = TDkItem;
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const TClassInfo info =
      TClassBuilder<I>("TDkItem", &TComponent::StaticClassInfo())
          .Object("Action", &I::Action, &I::SetAction)
          .Boolean("AutoCheck", &I::AutoCheck, &I::SetAutoCheck)
          .Default(0)
          .Stored([](const I& i) { return i.IsAutoCheckStored(); })
          .String("Caption", &I::Caption, &I::SetCaption)
          .Stored([](const I& i) { return i.IsCaptionStored(); })
          .Boolean("Checked", &I::Checked, &I::SetChecked)
          .Default(0)
          .Stored([](const I& i) { return i.IsCheckedStored(); })
          .Enumeration("DisplayMode", {"dkdmDefault", "dkdmTextOnly", "dkdmTextOnlyInMenus", "dkdmImageAndText"},
                       &I::DisplayMode, &I::SetDisplayMode)
          .Default(dkdmDefault)
          .Boolean("Enabled", &I::Enabled, &I::SetEnabled)
          .Default(1)
          .Stored([](const I& i) { return i.IsEnabledStored(); })
          .Integer("GroupIndex", &I::GroupIndex, &I::SetGroupIndex)
          .Default(0)
          .Integer("HelpContext", &I::HelpContext, &I::SetHelpContext)
          .Default(0)
          .Stored([](const I& i) { return i.IsHelpContextStored(); })
          .String("Hint", &I::Hint, &I::SetHint)
          .Stored([](const I& i) { return i.IsHintStored(); })
          .Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
          .Default(-1)
          .Stored([](const I& i) { return i.IsImageIndexStored(); })
          .Object("Images", &I::Images, &I::SetImages)
          .Boolean("InheritOptions", &I::InheritOptions, &I::SetInheritOptions)
          .Default(1)
          .Set("MaskOptions", OptionNames(), &I::MaskOptions, &I::SetMaskOptions)
          .Default(0)
          .Set("Options", OptionNames(), &I::Options, &I::SetOptions)
          .Default(0)
          .Integer("ShortCut", &I::ShortCut, &I::SetShortCut)
          .Default(0)
          .Stored([](const I& i) { return i.IsShortCutStored(); })
          .Boolean("Visible", &I::Visible, &I::SetVisible)
          .Default(1)
          .Stored([](const I& i) { return i.IsVisibleStored(); })
          .Method("OnClick")
          .Method("OnSelect")
          .Factory([](TComponent* owner) { return new TDkItem(owner); })
          .Build();
  return info;
}

// Starts from TComponent's properties and not from those of TDkItem, so Hint and Visible have to
// be listed again. They need no Stored test here, as a separator publishes no Action that could
// supply them.
const TClassInfo& TDkSeparatorItem::StaticClassInfo() {
  using I = TDkSeparatorItem;
  static const TClassInfo info = TClassBuilder<I>("TDkSeparatorItem", &TComponent::StaticClassInfo())
                                     .Boolean("Blank", &I::Blank, &I::SetBlank)
                                     .Default(0)
                                     .String("Hint", &I::Hint, &I::SetHint)
                                     .Boolean("Visible", &I::Visible, &I::SetVisible)
                                     .Default(1)
                                     .Factory([](TComponent* owner) { return new TDkSeparatorItem(owner); })
                                     .Build();
  return info;
}

// The casts go between two unrelated bases, so they succeed only for an object that is both a
// QWidget and a TComponent. For any other control the getter yields null and there is no component
// to refer to; on reading, a component that is not a widget sets the control to null.
const TClassInfo& TDkControlItem::StaticClassInfo() {
  using I = TDkControlItem;
  static const TClassInfo info =
      TClassBuilder<I>("TDkControlItem", &TComponent::StaticClassInfo())
          // The control is a component of the form, written as a reference by name.
          .Object("Control", [](const I& i) { return dynamic_cast<TComponent*>(i.Control()); },
                  [](I& i, TComponent* c) { i.SetControl(dynamic_cast<QWidget*>(c)); })
          .Factory([](TComponent* owner) { return new TDkControlItem(owner); })
          .Build();
  return info;
}

// Has to run before a stream that names these classes is read. Repeated calls are harmless.
void RegisterDkItemClasses() {
  // The flag's value is of no interest: initialising a local static runs the lambda exactly once,
  // even when several threads make the first call together.
  static const bool registered = [] {
    RegisterClass(TDkRootItem::StaticClassInfo());
    RegisterClass(TDkItem::StaticClassInfo());
    RegisterClass(TDkSeparatorItem::StaticClassInfo());
    RegisterClass(TDkControlItem::StaticClassInfo());
    return true;
  }();
  (void)registered;
}
