#pragma once
// The manual as a PDF file from its Markdown source: Qt's text document reads the Markdown
// (GitHub's dialect: tables, lists, pictures), the PDF writer prints it on A4 pages with page
// numbers. Pictures are named relative to the source's folder and drawn at most as wide as
// the text; a picture that cannot be read fails the whole manual rather than leaving a hole.
#include <string>

// Writes `pdfFile` from `markdownFile`; the PDF's title is `title`. Returns an empty text when
// the file was written, else what went wrong (nothing is left at `pdfFile` then).
std::string WriteManualPdf(const std::string& markdownFile, const std::string& pdfFile, const std::string& title);
