// Shows what the toolbar library builds, without a window.
#include <cstring>
#include <iostream>

#include "Component.h"
#include "DemoMenu.h"
#include "DkItems.h"
#include "ItemTreeText.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--items") != 0) {
    std::cerr << "usage: uidemo --items\n"
                 "  --items  prints the demo menu's item tree with the shortcut texts\n";
    return 2;
  }
  TComponent owner;
  TDkRootItem* root = BuildDemoMenu(&owner);
  std::cout << ItemTreeText(*root);
  return 0;
}
