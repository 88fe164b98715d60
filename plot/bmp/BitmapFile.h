#pragma once
// Writes an image as a Windows bitmap file: 24 bits a pixel, uncompressed, rows bottom-up and
// padded to four bytes, 96 pixels per inch. The file is written under a temporary name and
// renamed, so a failure leaves an existing file as it was (EFCreateError, EWriteError).
#include <cstdint>
#include <string>
#include <vector>

class QImage;

std::vector<std::uint8_t> EncodeBitmapFile(const QImage& image);
void SaveBitmapFile(const QImage& image, const std::string& fileName);
