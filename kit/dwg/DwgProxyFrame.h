// A proxy's stored bytes moved from one file version to another.
//
// The reader keeps an object it cannot decode as the bytes the file held after its size
// fields. Their class data is opaque, but the envelope around it is known, and from R2007 on
// the strings sit in a stream of their own at the end of the data in every version. So the
// object can move between R2007, R2010, R2013 and R2018 by writing its envelope anew (the
// type's form, the data size that R2007 stores and later versions replace by the handle
// stream's size, the graphics size, the data-store bit of R2013, the visual style bits of
// R2010 entities) and copying everything else bit for bit: the handle, extended data,
// graphics, class data, string stream and handles. A few kinds change their own data's form
// from one version to the next (DwgProxyFrame.cpp lists them); they stay in their version.
// Objects (not entities) of R2007 and later also move into R2004 and R2000, and those of R2004
// into R2000, where the corpus shows their kind keeping its data there and their data reads no
// strings, or reads them where the corpus shows them; objects of R14 move into R2000 as they
// are, where their kind is one of those.
#pragma once

#include <cstdint>
#include <string>

#include "DwgVersion.h"

struct DwgFramedObject {
  std::string bytes;        // the object's bytes after its size fields
  uint64_t dataBits = 0;    // the bits before the handle stream
  uint64_t handleBits = 0;  // the handle stream's size, padding included (R2010+ store it)
};

// Frames `in` (bytes of a `from` file; `in.dataBits` is needed only where `from` does not store
// it, R2010 and later) as a `to` file holds it. `dxfName` is the object's kind: some kinds'
// own data changes form between versions, and they cannot move across that version. Returns
// an empty string on success, or why the object cannot move, said for a notice ("its strings
// ...").
std::string dwgReframeObject(const DwgFramedObject& in, DwgVersion from, DwgVersion to, bool isEntity,
                             const std::string& dxfName, DwgFramedObject& out);
