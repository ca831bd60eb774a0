#include "OdOleItemHandler.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "OdDbEntities.h"
#include "OdGiRasterImageLoader.h"

namespace {

// The embedded object is kept as a compound document (the storage that OLE saves objects in);
// it follows the frame's own header inside the item's data.
const unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr std::size_t kMaxStream = std::size_t(64) << 20;  // bytes read of one stream
constexpr std::size_t kMaxStreams = 256;
constexpr int kMaxDepth = 8;
// How far into a stream a picture may start: the presentation and native streams put a short
// header of their own before it.
constexpr std::size_t kSearchWindow = 512;

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }

void collectStreams(GsfInfile* dir, int depth, std::vector<std::string>& out) {
  if (depth > kMaxDepth) return;
  const int n = gsf_infile_num_children(dir);
  for (int i = 0; i < n && out.size() < kMaxStreams; ++i) {
    GsfInput* child = gsf_infile_child_by_index(dir, i);
    if (!child) continue;
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
      collectStreams(GSF_INFILE(child), depth + 1, out);
    } else {
      const gsf_off_t size = gsf_input_size(child);
      if (size > 0 && std::size_t(size) <= kMaxStream) {
        std::string bytes(std::size_t(size), '\0');
        if (gsf_input_read(child, size, reinterpret_cast<guint8*>(bytes.data()))) out.push_back(std::move(bytes));
      }
    }
    g_object_unref(child);
  }
}

// The streams of the compound document in the data, in the document's order; empty when the
// data holds none or it cannot be read.
std::vector<std::string> compoundStreams(const std::string& data) {
  std::vector<std::string> out;
  const std::size_t offset = data.find(std::string_view(reinterpret_cast<const char*>(kCompoundSignature), 8));
  if (offset == std::string::npos) return out;
  GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(data.data()) + offset,
                                         gsf_off_t(data.size() - offset), FALSE);
  if (!input) return out;
  GError* error = nullptr;
  GsfInfile* root = gsf_infile_msole_new(input, &error);
  if (error) g_error_free(error);
  if (root) {
    collectStreams(root, 0, out);
    g_object_unref(root);
  }
  g_object_unref(input);
  return out;
}

// A device-independent bitmap (its info header, palette and pixels) becomes a bitmap file by
// the file header in front.
OdGiRasterImagePtr loadDib(const std::uint8_t* p, std::size_t size) {
  if (size < 40 || u32(p) != 40) return OdGiRasterImagePtr();
  const std::int32_t w = std::int32_t(u32(p + 4)), h = std::int32_t(u32(p + 8));
  const std::uint16_t planes = u16(p + 12), bpp = u16(p + 14);
  const std::uint32_t compression = u32(p + 16), used = u32(p + 32);
  if (w <= 0 || w > 65535 || h == 0 || h > 65535 || h < -65535 || planes != 1) return OdGiRasterImagePtr();
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return OdGiRasterImagePtr();
  if (compression > 3) return OdGiRasterImagePtr();
  std::uint64_t colours = used ? used : (bpp <= 8 ? (1u << bpp) : 0);
  if (colours > 256) return OdGiRasterImagePtr();
  const std::uint64_t bits = 14 + 40 + (compression == 3 ? 12 : 0) + colours * 4;
  const std::uint64_t fileSize = 14 + std::uint64_t(size);
  if (bits > fileSize || fileSize > 0x7FFFFFFF) return OdGiRasterImagePtr();
  std::vector<std::uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  for (int k = 0; k < 4; ++k) {
    file[2 + k] = std::uint8_t(fileSize >> (8 * k));
    file[10 + k] = std::uint8_t(bits >> (8 * k));
  }
  std::memcpy(file.data() + 14, p, size);
  return odGiLoadRasterImage(file.data(), file.size());
}

// Image files by their signatures (bitmap, PNG, JPEG, GIF, TIFF): a library's guess on other
// bytes may take random data for a picture.
bool imageFileStartsAt(const std::uint8_t* p, std::size_t size) {
  if (size < 8) return false;
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return (p[0] == 'B' && p[1] == 'M') || std::memcmp(p, png, 8) == 0 || (p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) ||
         std::memcmp(p, "GIF8", 4) == 0 || std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0;
}

bool metafileStartsAt(const std::uint8_t* p, std::size_t size) {
  if (size >= 22 && u32(p) == 0x9AC6CDD7u) return true;  // placeable header
  if (size < 18) return false;
  const std::uint16_t type = u16(p), header = u16(p + 2), version = u16(p + 4);
  return (type == 1 || type == 2) && header == 9 && (version == 0x0100 || version == 0x0300);
}

// The bitmap that one stream holds: an image file at its start or after a length, or a
// device-independent bitmap near its start.
OdGiRasterImagePtr bitmapIn(const std::string& stream) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data());
  const std::size_t size = stream.size();
  for (std::size_t skip : {std::size_t(0), std::size_t(4)}) {
    if (size <= skip + 8) break;
    if (!imageFileStartsAt(p + skip, size - skip)) continue;
    if (OdGiRasterImagePtr image = odGiLoadRasterImage(p + skip, size - skip)) return image;
  }
  const std::size_t window = std::min(size, kSearchWindow);
  for (std::size_t k = 0; k + 40 <= window; ++k)
    if (OdGiRasterImagePtr image = loadDib(p + k, size - k)) return image;
  return OdGiRasterImagePtr();
}

// The metafile near the start of one stream, drawn.
OdGiRasterImagePtr metafileIn(const std::string& stream) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(stream.data());
  const std::size_t size = stream.size();
  const std::size_t window = std::min(size, kSearchWindow);
  for (std::size_t k = 0; k + 18 <= window; ++k)
    if (metafileStartsAt(p + k, size - k))
      if (OdGiRasterImagePtr image = odGiDrawMetafile(p + k, size - k)) return image;
  return OdGiRasterImagePtr();
}

}  // namespace

OdGiRasterImagePtr OdOleItemHandler::getRasterImage() const {
  std::vector<std::string> streams = compoundStreams(m_data);
  // Data without a compound document: the object's bytes follow the frame's header.
  if (streams.empty() && m_data.size() > 98) streams.push_back(m_data.substr(98));
  // A bitmap is the picture itself; a metafile (the object's presentation, often that same
  // bitmap stretched into it) is drawn only when the object holds no bitmap.
  for (const std::string& s : streams)
    if (OdGiRasterImagePtr image = bitmapIn(s)) return image;
  for (const std::string& s : streams)
    if (OdGiRasterImagePtr image = metafileIn(s)) return image;
  return OdGiRasterImagePtr();
}

OdOleItemHandlerPtr odGiOleItemHandler(const OdDbOle2Frame& frame) {
  if (frame.m_data.empty()) return OdOleItemHandlerPtr();
  return OdOleItemHandlerPtr(new OdOleItemHandler(frame.m_data));
}

OdGiRasterImagePtr odGiDrawMetafile(const void* bytes, std::size_t size, unsigned maxSide) {
  if (!bytes || size < 18 || size > 0x7FFFFFFF || maxSide == 0) return OdGiRasterImagePtr();
  wmfAPI* api = nullptr;
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = wmf_gd_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return OdGiRasterImagePtr();
  }
  OdGiRasterImagePtr image;
  // libwmf reads the metafile in place and does not change it.
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size);
  wmf_gd_t* device = WMF_GD_GetData(api);
  wmfD_Rect box;
  unsigned int w = 0, h = 0;
  if (device && (device->flags & WMF_GD_SUPPORTS_PNG) && wmf_mem_open(api, copy.data(), long(copy.size())) == wmf_E_None) {
    if (wmf_scan(api, 0, &box) == wmf_E_None && wmf_display_size(api, &w, &h, 96.0, 96.0) == wmf_E_None && w > 0 && h > 0) {
      // A metafile without its placeable header has no size of its own: the picture takes the
      // proportions of what it draws, at no fewer than 256 pixels on the longer side.
      const double bw = std::fabs(double(box.BR.x) - double(box.TL.x)), bh = std::fabs(double(box.BR.y) - double(box.TL.y));
      const double longer = std::min(double(maxSide), std::max(256.0, double(std::max(w, h))));
      if (bw > 0 && bh > 0 && std::isfinite(bw / bh)) {
        w = std::max(1u, unsigned(std::lround(bw >= bh ? longer : longer * bw / bh)));
        h = std::max(1u, unsigned(std::lround(bh >= bw ? longer : longer * bh / bw)));
      } else {
        const double fit = std::min(1.0, double(maxSide) / double(std::max(w, h)));
        w = std::max(1u, unsigned(w * fit));
        h = std::max(1u, unsigned(h * fit));
      }
      // Drawn as a PNG into our buffer: libwmf keeps and frees its own image.
      std::string png;
      device->type = wmf_gd_png;
      device->bbox = box;
      device->width = w;
      device->height = h;
      device->file = nullptr;
      device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
      device->sink.context = &png;
      device->sink.function = [](void* context, char* buffer, int length) -> int {
        if (length > 0) static_cast<std::string*>(context)->append(buffer, std::size_t(length));
        return length;
      };
      if (wmf_play(api, 0, &box) == wmf_E_None && !png.empty()) image = odGiLoadRasterImage(png.data(), png.size());
    }
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return image;
}
