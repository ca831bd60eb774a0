// Small DWF, DWFx and W2D inputs built in the tests, so that each fixture shows its bytes.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dwffix {

// A zip archive of the given parts (name, content), in memory; prefix comes before it (the
// banner of a DWF 6 package).
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts, const std::string& prefix = "")
{
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
  // alive, so that the finished bytes can be read back below.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto& [name, content] : parts) {
    // The last argument 0 leaves the data with the caller: libzip neither copies nor frees it and
    // reads it only in zip_close. The loop therefore binds by reference, so that the pointers lead
    // into parts, which outlives the call.
    zip_source_t* s = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8);
  }
  // The archive is written into target here; reading it any earlier would find nothing.
  zip_close(archive);
  std::string out;
  zip_source_open(target);
  // The size is found by seeking to the end; the second seek returns to the start, or the read
  // would begin behind the last byte.
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  out.resize(std::size_t(size));
  zip_source_read(target, out.data(), zip_uint64_t(size));
  zip_source_close(target);
  // Drops the reference taken by zip_source_keep, which frees the buffer.
  zip_source_free(target);
  zip_error_fini(&error);
  if (prefix.empty())
    return out;
  // A banner before the archive moves every offset of the central directory: the package's
  // writer counts them from the file's start, so they are moved here as well.
  std::string moved = prefix + out;
  // With the banner "(DWF V06.00)" the shift is 12: a local header at offset 0 is found at 12
  // afterwards.
  const std::size_t shift = prefix.size();
  // Little-endian, as zip stores its numbers. The casts to unsigned char stop a byte of 0x80 or
  // more from being sign-extended over the higher ones.
  auto get32 = [&](std::size_t at) {
    return std::uint32_t((unsigned char)moved[at]) | std::uint32_t((unsigned char)moved[at + 1]) << 8 |
           std::uint32_t((unsigned char)moved[at + 2]) << 16 | std::uint32_t((unsigned char)moved[at + 3]) << 24;
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      moved[at + i] = char(v >> (8 * i));
  };
  // The end record is the last structure of the archive, so the search runs from the back.
  const std::size_t eocd = moved.rfind(std::string("PK\x05\x06", 4));
  // Both values are read before the offset is rewritten; the loop below relies on cdOffset still
  // being the unshifted one.
  const std::uint32_t cdSize = get32(eocd + 12), cdOffset = get32(eocd + 16);
  put32(eocd + 16, cdOffset + std::uint32_t(shift));
  for (std::size_t at = cdOffset + shift; at < cdOffset + shift + cdSize;) {
    put32(at + 42, get32(at + 42) + std::uint32_t(shift));
    // An entry has 46 fixed bytes followed by its name, extra field and comment, whose lengths are
    // at 28, 30 and 32. An entry for "a.txt" with neither extra field nor comment is 51 bytes
    // long.
    const std::size_t n = (unsigned char)moved[at + 28] | (unsigned char)moved[at + 29] << 8;
    const std::size_t m = (unsigned char)moved[at + 30] | (unsigned char)moved[at + 31] << 8;
    const std::size_t k = (unsigned char)moved[at + 32] | (unsigned char)moved[at + 33] << 8;
    at += 46 + n + m + k;
  }
  return moved;
}

// Binary W2D pieces.
inline std::string u8(unsigned v) { return std::string(1, char(v)); }
// Keeps the low 16 bits, so signed and unsigned values both fit: -5 gives FB FF and 32768 gives 00
// 80.
inline std::string le16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// Takes 64 bits so that negative steps and unsigned values up to 4294967295 can be passed alike;
// -1 gives four bytes of FF.
inline std::string le32(std::int64_t v)
{
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// A DWFx package with one fixed page.
inline std::string dwfxOf(const std::string& page, const std::string& secondPage = "")
{
  // The parts form a chain that a reader must follow: relationships, sequence, document, page.
  const std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"r1\" Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
      "Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>";
  const std::string seq =
      "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
      "<DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>";
  std::string doc = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                    "<PageContent Source=\"Pages/1.fpage\"/>";
  // The second page's path climbs up and down again, "../1/Pages/2.fpage" from Documents/1, so
  // reading it needs ".." to be resolved. The first page's path is plainly relative.
  if (!secondPage.empty())
    doc += "<PageContent Source=\"../1/Pages/2.fpage\"/>";
  doc += "</FixedDocument>";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", rels},
      {"FixedDocumentSequence.fdseq", seq},
      {"Documents/1/FixedDocument.fdoc", doc},
      {"Documents/1/Pages/1.fpage", page},
      {"manifest.xml", "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:7.0\" version=\"7.0\"/>"}};
  // The same condition as for the reference above, so that the document names the second page
  // exactly when the package holds it.
  if (!secondPage.empty())
    parts.emplace_back("Documents/1/Pages/2.fpage", secondPage);
  return zipOf(parts);
}

}  // namespace dwffix
