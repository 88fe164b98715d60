#pragma once
// The page list: the pages of a report run as one byte stream, which is also the saved report
// file ("RBP"). Layout (little-endian):
//   header, 128 bytes: 3 and 40 (16-bit) at 0 and 2, the page count (int32) at 8, the date
//     and time written (day count since 1899-12-30, double) at 16, the compression flag at 25,
//     the byte 'H' 100 times from 26;
//   then one record per page, without gaps: page number (int32, from 1), the offset of the
//     byte after the record (int32), the body, the record's own start offset (int32).
// A body is a recorded metafile (its length is its header's byte count), or, with
// compression, the metafile's length (int32) followed by its bytes coded by TRbCompress with
// a fresh tree. The last four bytes of a stream are thus the start of its last record.
//
// A loaded file is outside input: walking the records checks that offsets stay inside the
// stream and move the right way, that page numbers run 1..n, and that body lengths fit their
// record; anything else raises ERbError "Damaged report file: ...".
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RbOutline.h"
#include "RbStream.h"

class TMetafile;

constexpr int kRbHeaderLength = 128;

class TRbPageList {
public:
  TRbPageList();
  ~TRbPageList();
  TRbPageList(const TRbPageList&) = delete;
  TRbPageList& operator=(const TRbPageList&) = delete;

  bool CompressPages() const { return compressPages_; }
  void SetCompressPages(bool compress) { compressPages_ = compress; }
  std::int32_t PageTotal() const { return pageTotal_; }

  // The stream the pages go to; the list owns it from here on (replacing a previous one).
  void SetPageStream(std::unique_ptr<TRbStream> stream);
  // Frees the stream.
  void ReleaseStream();
  TRbStream* PageStream() const { return stream_.get(); }
  TRbOutline& Outline() { return outline_; }

  // Appends one page; writes the file header first when this is page 1.
  void AddPage(const TMetafile& metafile);
  // The page's metafile, or none for a number outside 1..PageTotal; a damaged page raises
  // ERbError naming the page (and the file, when loaded from one).
  std::unique_ptr<TMetafile> GetPage(std::int32_t pageNumber);

  // The same with the body as bytes: the metafile exactly as recorded.
  void AddPageBody(const std::vector<std::uint8_t>& body);
  std::optional<std::vector<std::uint8_t>> GetPageBody(std::int32_t pageNumber);

  // Position the stream at a page record's start.
  void GotoPage(std::int32_t pageNumber);
  void GotoFirstPage();
  void GotoLastPage();

  // Writes the header at offset 0 with the current page count, compression flag and time;
  // returns the bytes written. The position is left after the header.
  int WriteFileHeader();
  // Reads the header (converted to the 128-byte layout when the file has an older one) and
  // takes the page count and the compression flag from it.
  void ReadFileHeader();

  // Writes the whole stream to the file through WriteFileAtomic, replacing it only when complete
  // and keeping its permissions: on failure the earlier file stays as it was, and EWriteError
  // (EFCreateError when it cannot even be begun) names the file and the cause.
  void SaveReportFile(const std::string& fileName);
  // Replaces the stream by one on the file and reads it; the whole record chain is walked and
  // every page's picture is decoded and checked once, so a damaged file fails here, its message
  // naming the file and the page. On failure the list keeps its previous stream.
  void LoadReportFile(const std::string& fileName);
  void ClearPages() { pageTotal_ = 0; }

  std::recursive_mutex& Guard() { return guard_; }

private:
  TRbStream& Stream();
  std::int32_t ReadInt32();
  void WriteInt32(std::int32_t value);
  // Reads the body of the record whose head was just read; `recordEnd` is its next offset.
  std::vector<std::uint8_t> ReadBody(std::int64_t recordEnd);

  // Raises ERbError "Damaged report file: <what>", naming the loaded file when there is one.
  [[noreturn]] void Damaged(const std::string& what) const;
  // Page `pageNumber`'s body read and checked as a picture (none outside 1..PageTotal);
  // failures name the page.
  std::unique_ptr<TMetafile> ReadPage(std::int32_t pageNumber);
  std::int32_t ReadInt32At(std::int64_t offset);

  std::recursive_mutex guard_;
  int headerLength_ = kRbHeaderLength;
  bool compressPages_ = false;
  std::int32_t pageTotal_ = 0;
  std::unique_ptr<TRbStream> stream_;
  std::string fileName_;  // the file the stream reads, when it was loaded from one
  TRbOutline outline_;
};

// The 128-byte header of a stream whose header may be 96, 124 or 128 bytes long (converted).
std::vector<std::uint8_t> RbConvertHeader(const std::vector<std::uint8_t>& header, int length);
