#pragma once
// An event handler with an identity: copies of one handler compare equal, two handlers made
// from separate functions do not. Items compare their OnClick with an action's OnExecute this
// way, as method pointers were compared.
#include <functional>
#include <memory>

class TComponent;

template <class... Args>
class TEvent {
public:
  using Function = std::function<void(Args...)>;

  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                              !std::is_same_v<std::decay_t<F>, TEvent>>>
  TEvent(F&& fn) : fn_(std::make_shared<Function>(std::forward<F>(fn))) {}

  explicit operator bool() const { return fn_ && *fn_; }
  // The handler stays alive while it runs, even when it frees the object that holds it.
  void operator()(Args... args) const {
    if (!*this) return;
    const std::shared_ptr<const Function> fn = fn_;
    (*fn)(args...);
  }
  friend bool operator==(const TEvent& a, const TEvent& b) { return a.fn_ == b.fn_; }

private:
  std::shared_ptr<const Function> fn_;
};

using TNotifyEvent = TEvent<TComponent*>;
