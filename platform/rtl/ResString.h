#pragma once
// Resource strings: the texts a library shows to users (messages, captions, words inside
// messages), each with a numeric identifier. Every library keeps its identifiers and native
// texts in one table of its own and loads them through LoadResString, so that a translation
// engine can replace them at run time by installing its redirection hook. Without a hook the
// native text is the answer.
#include <functional>
#include <string>
#include <string_view>

// Receives the identifier and the native text and answers the text to use.
using TResStringHook = std::function<std::string(int identifier, const std::string& native)>;

// Installs the redirection hook (an empty function removes it); returns the previous hook.
TResStringHook SetResStringHook(TResStringHook hook);

// The text of resource string `identifier` whose native text is `native`.
std::string LoadResString(int identifier, std::string_view native);

// One row of a library's resource-string table.
struct TResStringRec {
  int Identifier;
  const char* Native;
};

inline std::string LoadResString(const TResStringRec& rec) { return LoadResString(rec.Identifier, rec.Native); }
