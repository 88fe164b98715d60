#pragma once
// The published-property registry: per class an ordered list of property descriptors
// (inherited ones first), the class name, and for creatable components a factory. The
// property text files (PropertyText.h) and the component stream (Writer.h, Reader.h) walk it.
//
// A class takes part by overriding ClassInfo() and building its descriptors once:
//
//   const TClassInfo& TMyControl::StaticClassInfo() {
//     static const TClassInfo info =
//         TClassBuilder<TMyControl>("TMyControl", &TComponent::StaticClassInfo())
//             .Integer("Width", &TMyControl::Width, &TMyControl::SetWidth).Default(100)
//             .Boolean("Visible", &TMyControl::Visible, &TMyControl::SetVisible).Default(1)
//             .Enumeration("Style", {"psSolid", "psDash"}, &TMyControl::Style, &TMyControl::SetStyle)
//             .Object("Font", &TMyControl::Font, &TMyControl::SetFont)
//             .String("Caption", &TMyControl::Caption, &TMyControl::SetCaption)
//             .Stored([](const TMyControl& c) { return !c.ParentFont(); })
//             .Factory([](TComponent* owner) { return new TMyControl(owner); })
//             .Build();
//     return info;
//   }
//
// Getters are const member functions, data members or callables taking `const T&`; setters
// member functions, data members or callables taking `(T&, value)`; `nullptr` means none.
// The modifiers Default and Stored apply to the property added last. Classes that a stream
// creates by name are registered with RegisterClass.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class TPersistent;
class TComponent;

enum TTypeKind {
  tkInteger,
  tkChar,
  tkEnumeration,  // Boolean included (EnumNames "False", "True", IsBoolean)
  tkSet,          // bit mask; EnumNames names the elements by bit
  tkFloat,
  tkString,
  tkClass,        // a persistent object (nested, such as a font) or a component reference
  tkMethod,       // an event: registered, never written or read
  tkVariant,
  tkInt64,
};

// The value of a variant property: empty, integer, float, text or Boolean.
using TPropVariant = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

class TClassInfo;

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkInteger;
  // Enumeration value names by ordinal; for a set the element names by bit.
  std::vector<std::string> EnumNames;
  bool IsBoolean = false;
  // Accepted ordinal values (integer, character, enumeration, int64); a set's mask must lie
  // within the bits of its elements.
  std::int64_t MinValue = std::numeric_limits<std::int32_t>::min();
  std::int64_t MaxValue = std::numeric_limits<std::int32_t>::max();
  // Declared default of an ordinal or int64 property; a value equal to it is not written.
  // Without one the value is always written. Floats default to 0, strings to "".
  std::optional<std::int64_t> Default;

  // Accessors; which pair is set depends on Kind (ordinal kinds and int64 use the ordinal
  // pair, tkClass the object pair). An empty function means "none".
  std::function<std::int64_t(const TPersistent&)> GetOrdinal;
  std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<std::string(const TPersistent&)> GetString;
  std::function<void(TPersistent&, const std::string&)> SetString;
  std::function<TPersistent*(const TPersistent&)> GetObject;
  std::function<void(TPersistent&, TPersistent*)> SetObject;
  std::function<TPropVariant(const TPersistent&)> GetVariant;
  std::function<void(TPersistent&, const TPropVariant&)> SetVariant;
  // Empty: always stored.
  std::function<bool(const TPersistent&)> StoredFn;
  bool StoredConst = true;

  bool IsOrdinal() const { return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet; }
  bool HasGetter() const;
  bool HasSetter() const;
  bool IsStored(const TPersistent& object) const;
  // True when the object's value equals the declared default (a float 0, an empty string, an
  // empty variant, a nil object).
  bool IsDefault(const TPersistent& object) const;
  // The valid bits of a set property.
  std::uint64_t SetMask() const;
};

class TClassInfo {
public:
  using Factory = std::function<TComponent*(TComponent* owner)>;

  TClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> ownProperties,
             Factory factory);
  // Descriptors point into the class's own list: moving keeps them, copying would not.
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;
  TClassInfo(TClassInfo&&) = default;

  const std::string& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  // Inherited properties first, then the class's own, each in declaration order.
  const std::vector<const TPropInfo*>& Properties() const { return properties_; }
  // The property with this name (case-insensitive), or nullptr.
  const TPropInfo* FindProperty(const std::string& name) const;
  // True when this class is `other` or derives from it.
  bool InheritsFrom(const TClassInfo& other) const;

  bool CanCreate() const { return static_cast<bool>(factory_); }
  // A new component of this class owned by `owner`; EInvalidOperation when not creatable.
  TComponent* Create(TComponent* owner) const;

private:
  std::string name_;
  const TClassInfo* parent_;
  std::vector<TPropInfo> own_;
  std::vector<const TPropInfo*> properties_;
  Factory factory_;
};

// The class registry: streams create components by the class name they carry.
void RegisterClass(const TClassInfo& info);
void UnRegisterClass(const TClassInfo& info);
// The registered class with this name (case-insensitive), or nullptr.
const TClassInfo* FindClass(const std::string& name);

// Raises EInvalidCast: an object of the wrong class was given to an object property.
[[noreturn]] void ThrowInvalidObjectClass();

namespace detail {

template <class T, class G>
decltype(auto) InvokeGetter(const G& get, const T& object) {
  if constexpr (std::is_member_object_pointer_v<G>)
    return (object.*get);
  else
    return std::invoke(get, object);
}

template <class T, class S, class V>
void InvokeSetter(const S& set, T& object, V&& value) {
  if constexpr (std::is_member_object_pointer_v<S>)
    object.*set = std::forward<V>(value);
  else
    std::invoke(set, object, std::forward<V>(value));
}

}  // namespace detail

template <class T>
class TClassBuilder {
public:
  TClassBuilder(std::string name, const TClassInfo* parent) : name_(std::move(name)), parent_(parent) {}

  template <class G, class S>
  TClassBuilder& Integer(std::string name, G get, S set) {
    return Ordinal(std::move(name), tkInteger, get, set, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max());
  }
  template <class G, class S>
  TClassBuilder& Char(std::string name, G get, S set) {
    return Ordinal(std::move(name), tkChar, get, set, 0, 255);
  }
  template <class G, class S>
  TClassBuilder& Enumeration(std::string name, std::vector<std::string> names, G get, S set) {
    const auto count = static_cast<std::int64_t>(names.size());
    Ordinal(std::move(name), tkEnumeration, get, set, 0, count - 1);
    props_.back().EnumNames = std::move(names);
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Boolean(std::string name, G get, S set) {
    Ordinal(std::move(name), tkEnumeration, get, set, 0, 1);
    props_.back().EnumNames = {"False", "True"};
    props_.back().IsBoolean = true;
    return *this;
  }
  // A set held as a bit mask (bit i = element i).
  template <class G, class S>
  TClassBuilder& Set(std::string name, std::vector<std::string> elements, G get, S set) {
    Ordinal(std::move(name), tkSet, get, set, 0, 0);
    props_.back().EnumNames = std::move(elements);
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Int64(std::string name, G get, S set) {
    return Ordinal(std::move(name), tkInt64, get, set, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
  }
  template <class G, class S>
  TClassBuilder& Float(std::string name, G get, S set) {
    TPropInfo p = Start(std::move(name), tkFloat);
    p.GetFloat = [get](const TPersistent& o) {
      return static_cast<double>(detail::InvokeGetter(get, Self(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      using R = std::decay_t<decltype(detail::InvokeGetter(get, std::declval<const T&>()))>;
      p.SetFloat = [set](TPersistent& o, double v) { detail::InvokeSetter(set, Self(o), static_cast<R>(v)); };
    }
    props_.push_back(std::move(p));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& String(std::string name, G get, S set) {
    TPropInfo p = Start(std::move(name), tkString);
    p.GetString = [get](const TPersistent& o) { return std::string(detail::InvokeGetter(get, Self(o))); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetString = [set](TPersistent& o, const std::string& v) { detail::InvokeSetter(set, Self(o), v); };
    props_.push_back(std::move(p));
    return *this;
  }
  // A persistent object held by the property: a nested object (such as a font) whose own
  // properties are written as "Font.Color", or a component, written as a reference by name.
  // The getter returns a pointer; the setter (may be nullptr) takes one of the same type.
  template <class G, class S>
  TClassBuilder& Object(std::string name, G get, S set) {
    TPropInfo p = Start(std::move(name), tkClass);
    using P = std::decay_t<decltype(detail::InvokeGetter(get, std::declval<const T&>()))>;
    static_assert(std::is_pointer_v<P>, "the getter of an object property returns a pointer");
    p.GetObject = [get](const TPersistent& o) -> TPersistent* {
      return const_cast<std::remove_const_t<std::remove_pointer_t<P>>*>(detail::InvokeGetter(get, Self(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      p.SetObject = [set](TPersistent& o, TPersistent* v) {
        using Target = std::remove_const_t<std::remove_pointer_t<P>>;
        auto* typed = dynamic_cast<Target*>(v);
        if (v && !typed) ThrowInvalidClass();
        detail::InvokeSetter(set, Self(o), typed);
      };
    }
    props_.push_back(std::move(p));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Variant(std::string name, G get, S set) {
    TPropInfo p = Start(std::move(name), tkVariant);
    p.GetVariant = [get](const TPersistent& o) { return TPropVariant(detail::InvokeGetter(get, Self(o))); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetVariant = [set](TPersistent& o, const TPropVariant& v) { detail::InvokeSetter(set, Self(o), v); };
    props_.push_back(std::move(p));
    return *this;
  }
  // An event: listed in the registry, never written or read.
  TClassBuilder& Method(std::string name) {
    props_.push_back(Start(std::move(name), tkMethod));
    return *this;
  }

  TClassBuilder& Default(std::int64_t value) {
    props_.back().Default = value;
    return *this;
  }
  TClassBuilder& Stored(bool stored) {
    props_.back().StoredConst = stored;
    return *this;
  }
  template <class F>
  TClassBuilder& Stored(F predicate) {
    props_.back().StoredFn = [predicate](const TPersistent& o) { return static_cast<bool>(predicate(Self(o))); };
    return *this;
  }
  template <class F>
  TClassBuilder& Factory(F create) {
    factory_ = [create](TComponent* owner) -> TComponent* { return create(owner); };
    return *this;
  }

  TClassInfo Build() { return TClassInfo(std::move(name_), parent_, std::move(props_), std::move(factory_)); }

private:
  static const T& Self(const TPersistent& o) { return static_cast<const T&>(o); }
  static T& Self(TPersistent& o) { return static_cast<T&>(o); }
  [[noreturn]] static void ThrowInvalidClass();

  static TPropInfo Start(std::string name, TTypeKind kind) {
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = kind;
    return p;
  }

  template <class G, class S>
  TClassBuilder& Ordinal(std::string name, TTypeKind kind, G get, S set, std::int64_t min, std::int64_t max) {
    TPropInfo p = Start(std::move(name), kind);
    p.MinValue = min;
    p.MaxValue = max;
    p.GetOrdinal = [get](const TPersistent& o) {
      using V = std::decay_t<decltype(detail::InvokeGetter(get, Self(o)))>;
      if constexpr (std::is_same_v<V, char>)  // characters are ordinals 0..255
        return static_cast<std::int64_t>(static_cast<unsigned char>(detail::InvokeGetter(get, Self(o))));
      else
        return static_cast<std::int64_t>(detail::InvokeGetter(get, Self(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      using R = std::decay_t<decltype(detail::InvokeGetter(get, std::declval<const T&>()))>;
      p.SetOrdinal = [set](TPersistent& o, std::int64_t v) { detail::InvokeSetter(set, Self(o), static_cast<R>(v)); };
    }
    props_.push_back(std::move(p));
    return *this;
  }

  std::string name_;
  const TClassInfo* parent_;
  std::vector<TPropInfo> props_;
  TClassInfo::Factory factory_;
};

template <class T>
void TClassBuilder<T>::ThrowInvalidClass() {
  ThrowInvalidObjectClass();
}
