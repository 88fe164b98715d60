#pragma once
// Text search in a page's metafile: the text of each text record is compared in Unicode, so
// non-Latin text is found, and without match case both sides are upper-cased by Unicode rules
// ("total" finds "TOTAL"). A search text has to lie within one text record: text split across
// records is not found.
#include <string>

class TMetafile;

// True when `text` (UTF-8) occurs in a text record of the metafile. A damaged metafile
// contains nothing.
bool MetafileContainsText(const std::string& text, const TMetafile& metafile, bool matchCase);
