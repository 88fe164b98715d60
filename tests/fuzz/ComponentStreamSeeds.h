#pragma once
// Seeds of the component-stream target: one stream holding every value kind, children, a
// collection, a binary property, a component reference and an image list, and the damaged
// forms that once had to be refused (cut short, wrong signature, unknown class, unknown value
// tag, a length past the end).
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "ImageList.h"
#include "StreamTestClasses.h"
#include "Writer.h"

inline std::vector<std::pair<std::string, std::string>> ComponentStreamSeeds() {
  using namespace streamtest;
  TContainer root;
  root.SetName("Form1");
  root.title = "seed";
  for (const char* name : {"First", "Second"}) {
    auto* c = new TChild(&root);
    c->SetName(name);
    c->size = 3;
    c->SetParentComponent(&root);
  }
  auto* o = new TObject(&root);
  o->SetName("Obj");
  o->width = 7;
  o->visible = false;
  o->separator = ';';
  o->style = stBar;
  o->options = 5;
  o->factor = 2.5;
  o->caption = "a\r\nb";
  o->font.SetColor(clRed);
  o->value = std::int64_t{9};
  o->big = -1;
  o->buddy = root.children[0];
  o->blob = "bytes";
  o->items.push_back(new TItem);
  o->items.back()->number = 1;
  o->items.back()->label = "one";
  auto* list = new TCustomImageList(&root);
  list->SetName("Images");
  list->SetSize(4, 4);
  QImage strip(8, 4, QImage::Format_RGB32);
  strip.fill(qRgb(255, 0, 255));
  strip.setPixel(1, 1, qRgb(255, 0, 0));
  strip.setPixel(6, 2, qRgb(0, 0, 255));
  list->AddMasked(strip, clFuchsia);

  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(root);
  const std::string good = s.Bytes();

  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    const std::size_t at = b.find(from);
    if (at != std::string::npos) b.replace(at, from.size(), to);
    return b;
  };
  const std::string width("\x07\x05\0\0\0Width\x02", 11);
  TMemoryStream images;
  list->WriteData(images);
  return {
      {"form", good},
      {"truncated", good.substr(0, good.size() / 2)},
      {"flipped-signature", replaced("SXCS", "SXCT")},
      {"unknown-class", replaced("TStreamTestChild", "TStreamTestChilx")},
      {"unknown-tag", replaced(width, width.substr(0, 10) + "\x63")},
      {"length-past-end", replaced(std::string("\x05\0\0\0Title", 9), std::string("\x05\0\0\x7FTitle", 9))},
      {"image-data", images.Bytes()},
  };
}
