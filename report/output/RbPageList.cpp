#include "RbPageList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "DateUtils.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "Metafile.h"
#include "Streams.h"
#include "UiExceptions.h"
#include "RbCompress.h"
#include "common/RbError.h"
#include "common/RbResStrings.h"

namespace {
constexpr std::int64_t kRecordOverhead = 12;  // page number, next offset, record start
// Where an enhanced metafile's header keeps the whole metafile's byte count.
constexpr std::int64_t kEmfBytesOffset = 48;
constexpr std::int64_t kEmfMinimum = 88;

void PutInt16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutInt32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
std::int32_t GetInt32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}
}  // namespace

std::vector<std::uint8_t> RbConvertHeader(const std::vector<std::uint8_t>& header, int length) {
  std::vector<std::uint8_t> out(kRbHeaderLength, 0);
  if (length == 124) {
    std::memcpy(out.data(), header.data(), 12);           // 16-bit fields, byte 4, page count
    std::memcpy(out.data() + 16, header.data() + 12, 8);  // date
    out[24] = header[20];
    out[25] = header[21];
    std::memcpy(out.data() + 26, header.data() + 22, 101);
  } else {
    std::memcpy(out.data(), header.data(), std::min<std::size_t>(header.size(), kRbHeaderLength));
  }
  return out;
}

TRbPageList::TRbPageList() = default;
TRbPageList::~TRbPageList() = default;

void TRbPageList::Damaged(const std::string& what) const {
  // A loaded file is named, so the message says which file the operator has to replace.
  throw ERbError(RbResFormat(rsRbDamagedReportFile, {fileName_.empty() ? what : "\"" + fileName_ + "\": " + what}));
}

void TRbPageList::SetPageStream(std::unique_ptr<TRbStream> stream) {
  std::lock_guard lock(guard_);
  stream_ = std::move(stream);
  fileName_.clear();
  headerLength_ = kRbHeaderLength;
}

void TRbPageList::ReleaseStream() {
  std::lock_guard lock(guard_);
  stream_.reset();
  fileName_.clear();
}

TRbStream& TRbPageList::Stream() {
  if (!stream_) throw ERbError(RbResString(rsRbPrinterNotReady));
  return *stream_;
}

std::int32_t TRbPageList::ReadInt32() {
  TRbStream& s = Stream();
  // A file that ends inside a record is damage, named like any other (not a bare read error).
  if (s.Position() + 4 > s.Size()) Damaged("file cut short");
  std::uint8_t b[4];
  s.ReadBuffer(b, 4);
  return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

std::int32_t TRbPageList::ReadInt32At(std::int64_t offset) {
  TRbStream& s = Stream();
  if (offset < 0 || offset + 4 > s.Size()) Damaged("offset outside the file");
  s.Seek(offset, soBeginning);
  return ReadInt32();
}

void TRbPageList::WriteInt32(std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Stream().WriteBuffer(b, 4);
}

int TRbPageList::WriteFileHeader() {
  std::lock_guard lock(guard_);
  std::vector<std::uint8_t> header(kRbHeaderLength, 0);
  PutInt16(header, 0, 3);
  PutInt16(header, 2, 40);
  PutInt32(header, 8, pageTotal_);
  const double now = Now();
  std::memcpy(header.data() + 16, &now, 8);
  header[25] = compressPages_ ? 1 : 0;
  std::memset(header.data() + 26, 'H', 100);
  TRbStream& s = Stream();
  s.Seek(0, soBeginning);
  s.WriteBuffer(header.data(), kRbHeaderLength);
  headerLength_ = kRbHeaderLength;
  return kRbHeaderLength;
}

void TRbPageList::ReadFileHeader() {
  std::lock_guard lock(guard_);
  TRbStream& s = Stream();
  const int length = s.HeaderLength();
  const std::int64_t size = s.Size();
  if (size < length) Damaged("header cut short");
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(length));
  s.Seek(0, soBeginning);
  s.ReadBuffer(raw.data(), length);
  const std::vector<std::uint8_t> header = RbConvertHeader(raw, length);
  const std::int32_t total = GetInt32(header, 8);
  if (total < 0 || static_cast<std::int64_t>(total) * kRecordOverhead > size - length) Damaged("page count");
  headerLength_ = length;
  pageTotal_ = total;
  compressPages_ = header[25] != 0;
}

void TRbPageList::AddPageBody(const std::vector<std::uint8_t>& body) {
  std::lock_guard lock(guard_);
  TRbStream& s = Stream();
  std::lock_guard streamLock(s.Guard());
  if (s.Size() + static_cast<std::int64_t>(body.size()) + 16 > std::numeric_limits<std::int32_t>::max()) {
    Damaged("page stream too large");
  }
  ++pageTotal_;
  if (pageTotal_ == 1) WriteFileHeader();
  const std::int64_t recordStart = s.Seek(0, soEnd);
  WriteInt32(pageTotal_);
  const std::int64_t linkPos = s.Position();
  WriteInt32(static_cast<std::int32_t>(linkPos));
  if (compressPages_) {
    WriteInt32(static_cast<std::int32_t>(body.size()));
    TRbCompress coder(s, true);
    coder.Encode(body.data(), body.size());
    coder.Finish();
  } else {
    s.WriteBuffer(body.data(), static_cast<std::int64_t>(body.size()));
  }
  WriteInt32(static_cast<std::int32_t>(recordStart));
  const std::int64_t nextPos = s.Position();
  s.Seek(linkPos, soBeginning);
  WriteInt32(static_cast<std::int32_t>(nextPos));
  s.Seek(nextPos, soBeginning);
}

void TRbPageList::GotoFirstPage() {
  std::lock_guard lock(guard_);
  Stream().Seek(headerLength_, soBeginning);
}

void TRbPageList::GotoLastPage() {
  std::lock_guard lock(guard_);
  TRbStream& s = Stream();
  const std::int64_t size = s.Size();
  const std::int64_t start = ReadInt32At(size - 4);
  if (start < headerLength_ || start > size - kRecordOverhead) Damaged("last record offset");
  s.Seek(start, soBeginning);
}

void TRbPageList::GotoPage(std::int32_t pageNumber) {
  std::lock_guard lock(guard_);
  TRbStream& s = Stream();
  std::lock_guard streamLock(s.Guard());
  if (pageNumber < 1 || pageNumber > pageTotal_) Damaged("page number out of range");
  if (pageNumber == 1) {
    GotoFirstPage();
    return;
  }
  const std::int64_t size = s.Size();
  if (s.Position() >= size) GotoLastPage();
  std::int64_t pos = s.Position();
  std::int32_t current = ReadInt32At(pos);
  if (current < 1 || current > pageTotal_) Damaged("page number");
  // Each step checks that the neighbour lies the right way and carries the next number, so
  // the walk ends after at most PageTotal steps.
  while (current < pageNumber) {
    const std::int64_t next = ReadInt32At(pos + 4);
    if (next < pos + kRecordOverhead || next > size - kRecordOverhead) Damaged("next record offset");
    const std::int32_t number = ReadInt32At(next);
    if (number != current + 1) Damaged("page numbers out of order");
    pos = next;
    current = number;
  }
  while (current > pageNumber) {
    if (pos - 4 < headerLength_) Damaged("record start offset");
    const std::int64_t previous = ReadInt32At(pos - 4);
    if (previous < headerLength_ || previous > pos - kRecordOverhead) Damaged("record start offset");
    const std::int32_t number = ReadInt32At(previous);
    if (number != current - 1) Damaged("page numbers out of order");
    pos = previous;
    current = number;
  }
  s.Seek(pos, soBeginning);
}

std::vector<std::uint8_t> TRbPageList::ReadBody(std::int64_t recordEnd) {
  TRbStream& s = Stream();
  const std::int64_t bodyStart = s.Position();
  const std::int64_t bodyEnd = recordEnd - 4;
  std::vector<std::uint8_t> body;
  if (!compressPages_) {
    if (bodyEnd - bodyStart < kEmfMinimum) Damaged("page body too short");
    const std::int64_t length = static_cast<std::uint32_t>(ReadInt32At(bodyStart + kEmfBytesOffset));
    if (length != bodyEnd - bodyStart) Damaged("page body length");
    body.resize(static_cast<std::size_t>(length));
    s.Seek(bodyStart, soBeginning);
    s.ReadBuffer(body.data(), length);
    return body;
  }
  const std::int64_t length = ReadInt32();
  // Every byte costs at least one bit.
  if (length < 0 || length > 8 * (bodyEnd - bodyStart - 4)) Damaged("coded page length");
  body.resize(static_cast<std::size_t>(length));
  {
    TRbCompress coder(s, false, bodyEnd);
    for (auto& byte : body) byte = coder.Decode();
    coder.Finish();
  }
  if (s.Position() != bodyEnd) Damaged("coded page length");
  return body;
}

std::optional<std::vector<std::uint8_t>> TRbPageList::GetPageBody(std::int32_t pageNumber) {
  if (pageNumber < 1 || pageNumber > pageTotal_) return std::nullopt;
  std::lock_guard lock(guard_);
  TRbStream& s = Stream();
  std::lock_guard streamLock(s.Guard());
  GotoPage(pageNumber);
  const std::int64_t start = s.Position();
  const std::int64_t size = s.Size();
  if (ReadInt32() != pageNumber) Damaged("page number");
  const std::int64_t next = ReadInt32();
  if (next < start + kRecordOverhead || next > size) Damaged("next record offset");
  std::vector<std::uint8_t> body = ReadBody(next);
  if (ReadInt32() != start) Damaged("record start offset");
  return body;
}

void TRbPageList::SaveReportFile(const std::string& fileName) {
  std::lock_guard lock(guard_);
  TRbStream& source = Stream();
  // The shared writer puts the complete report in place in one step: a failed save leaves the
  // earlier file as it was, and its temporary file is a new one under a name nobody can tell
  // beforehand, so nothing another account planted beside the report is ever written. A report
  // is a few MB at most; it is handed over whole from memory, as a PDF is.
  TMemoryStream bytes;
  try {
    source.CopyToStream(bytes);
  } catch (const EStreamError& e) {
    throw EWriteError("The report file \"" + fileName + "\" could not be written: " + e.what());
  }
  int error = 0;
  try {
    // The writer replaces a file reached through the operator's own link where the link points,
    // and refuses a read-only one (EACCES, told below for the name given).
    WriteFileAtomic(fileName,
                    std::string_view(reinterpret_cast<const char*>(bytes.Memory()), static_cast<std::size_t>(bytes.Size())),
                    &error);
  } catch (const EFCreateError&) {
    // A refused link names itself; any other cause is told for the name the operator gave.
    if (error == 0) throw;
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  } catch (const EWriteError&) {
    throw EWriteError("The report file \"" + fileName + "\" could not be written: " + std::strerror(error));
  }
}

void TRbPageList::LoadReportFile(const std::string& fileName) {
  std::lock_guard lock(guard_);
  auto loaded = std::make_unique<TRbStream>(fileName);
  // Read into the list, and put the previous state back when the file is refused.
  std::unique_ptr<TRbStream> previous = std::move(stream_);
  std::string previousName = std::move(fileName_);
  const int previousHeader = headerLength_;
  const std::int32_t previousTotal = pageTotal_;
  const bool previousCompress = compressPages_;
  stream_ = std::move(loaded);
  fileName_ = fileName;
  const auto restore = [&] {
    stream_ = std::move(previous);
    fileName_ = std::move(previousName);
    headerLength_ = previousHeader;
    pageTotal_ = previousTotal;
    compressPages_ = previousCompress;
  };
  try {
    ReadFileHeader();
    // Every page's picture is read and checked once, in order: the walk from one record to the
    // next is a single step, so the whole check is linear in the file's size.
    for (std::int32_t page = 1; page <= pageTotal_; ++page) ReadPage(page);
    if (pageTotal_ > 0) {
      if (stream_->Position() != stream_->Size()) Damaged("bytes after the last page");
    } else if (stream_->Size() != headerLength_) {
      Damaged("bytes after the header");
    }
  } catch (const ERbError& e) {
    const std::string prefix = RbResFormat(rsRbDamagedReportFile, {""});
    const std::string text = e.Message();
    const std::string named = prefix + "\"" + fileName + "\": ";
    restore();
    // The refusal names the file it refuses (the page coder's own messages do not know it).
    if (text.rfind(prefix, 0) != 0 || text.rfind(named, 0) == 0) throw;
    throw ERbError(named + text.substr(prefix.size()));
  } catch (...) {
    restore();
    throw;
  }
}

std::unique_ptr<TMetafile> TRbPageList::ReadPage(std::int32_t pageNumber) {
  try {
    auto body = GetPageBody(pageNumber);
    if (!body) return nullptr;
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetData(std::move(*body));
    return metafile;
  } catch (const EInvalidGraphic&) {
    Damaged("page " + std::to_string(pageNumber) + ": page is not a sound metafile");
  } catch (const ERbError& e) {
    // Name the page in the message: "Damaged report file: "name": page 3: coded page length".
    const std::string prefix = RbResFormat(rsRbDamagedReportFile, {""});
    std::string text = e.Message();
    if (text.rfind(prefix, 0) != 0) throw;
    text.erase(0, prefix.size());
    const std::string named = "\"" + fileName_ + "\": ";
    if (!fileName_.empty() && text.rfind(named, 0) == 0) text.erase(0, named.size());
    Damaged("page " + std::to_string(pageNumber) + ": " + text);
  }
}

void TRbPageList::AddPage(const TMetafile& metafile) { AddPageBody(metafile.Data()); }

std::unique_ptr<TMetafile> TRbPageList::GetPage(std::int32_t pageNumber) {
  std::lock_guard lock(guard_);
  return ReadPage(pageNumber);
}
