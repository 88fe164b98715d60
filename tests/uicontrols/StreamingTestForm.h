#pragma once
// The form of the streaming tests: it writes its placed children first, then the components
// it owns without a parent (floating windows, popup items), as the program's forms do.
#include <QObject>

#include "Controls.h"

class TStreamingTestForm : public TForm {
public:
  explicit TStreamingTestForm(TComponent* owner = nullptr) : TForm(owner) {}
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (QObject* child : children())
      if (auto* c = dynamic_cast<TComponent*>(child); c && c->HasParent() && c->Owner() == this) proc(c);
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) proc(Components(i));
  }
};
