#pragma once
// Helpers of the PDF tests: a fixed font measurer, a two-page document, reading a written
// file's cross-reference table back, and running the installed PDF tools on a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pdf/RbPdfDocumentWriter.h"
#include "Streams.h"

namespace pdftest {

// A shell command's exit status (as pclose gives it; -1 when it could not start) and its
// output with the error output.
struct Output {
  int Status = -1;
  std::string Text;
};

inline Output Exec(const std::string& command) {
  Output out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.Text.append(buffer, n);
  out.Status = pclose(pipe);
  return out;
}

// Whether a reader (qpdf, or pdfinfo, pdftotext, pdftoppm ... of poppler-utils) is installed;
// tools/install-deps.sh provisions them, so a missing one fails the calling test.
inline bool Require(const std::string& tool) {
  const bool installed = Exec("command -v " + tool).Status == 0;
  if (!installed) ADD_FAILURE() << tool << " is not installed (tools/install-deps.sh)";
  return installed;
}

// Every width 500, metrics of a plain sans font; no installed font is read.
inline TTFontrec FixedFont(const TRbPdfFont&) {
  TTFontrec rec;
  rec.Ascent = 905;
  rec.Descent = -212;
  rec.CapHeight = 716;
  rec.StemV = 80;
  rec.Flags = 32;
  rec.FontBBox = {-665, -325, 2000, 1006};
  rec.Widths.fill(500);
  return rec;
}

inline std::string WriteDocument(const TRbPdfDocument& document,
                                 TRbPdfDocumentWriter::FontMeasurer measurer = FixedFont) {
  TMemoryStream out;
  TRbPdfDocumentWriter(out, std::move(measurer)).Write(document);
  return out.Bytes();
}

// The bytes from `from` up to the next line end.
inline std::string LineAt(const std::string& pdf, std::size_t from) {
  const auto end = pdf.find("\r\n", from);
  return pdf.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct Xref {
  std::size_t Start = 0;                 // from "startxref"
  std::vector<std::int64_t> Offsets;     // entries 1..N
  int Size = 0;                          // "0 n" of the table
};

inline Xref ReadXref(const std::string& pdf) {
  Xref x;
  const auto at = pdf.rfind("startxref\r\n");
  if (at == std::string::npos) return x;
  x.Start = std::stoul(LineAt(pdf, at + 11));
  std::size_t pos = x.Start;
  if (LineAt(pdf, pos) != "xref") return x;
  pos += 6;
  const std::string header = LineAt(pdf, pos);
  x.Size = std::stoi(header.substr(2));
  pos += header.size() + 2;
  pos += 20;  // the free entry
  for (int i = 1; i < x.Size; ++i, pos += 20) x.Offsets.push_back(std::stoll(pdf.substr(pos, 10)));
  return x;
}

inline std::string ObjectText(const std::string& pdf, const Xref& x, int number) {
  const auto start = static_cast<std::size_t>(x.Offsets[static_cast<std::size_t>(number - 1)]);
  const auto end = pdf.find("endobj", start);
  return pdf.substr(start, end - start);
}

}  // namespace pdftest
