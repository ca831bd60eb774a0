#include "OdDxfRecover.h"

#include <string>
#include <vector>

#include "DxfTokenizer.h"
#include "OdDxfCodec.h"
#include "OdError.h"

namespace {

// A place where a record (group 0) starts, with what is open there.
struct Boundary {
  std::size_t offset = 0;
  std::uint32_t line = 0;
  bool inSection = false, inTable = false, inBlock = false;
};

// Every record start the tokenizer reaches before the data ends or stops making sense.
std::vector<Boundary> recordStarts(std::string_view bytes) {
  std::vector<Boundary> out;
  dxf::Tokenizer tk(bytes);
  bool inSection = false, inTable = false, inBlock = false;
  try {
    dxf::Group g;
    while (tk.next(g)) {
      if (g.code != 0) continue;
      out.push_back({std::size_t(g.offset), g.line, inSection, inTable, inBlock});
      std::string_view t = g.raw;
      while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\0')) t.remove_suffix(1);
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      if (t == "SECTION") inSection = true;
      else if (t == "ENDSEC") inSection = inTable = inBlock = false;
      else if (t == "TABLE") inTable = true;
      else if (t == "ENDTAB") inTable = false;
      else if (t == "BLOCK") inBlock = true;
      else if (t == "ENDBLK") inBlock = false;
      else if (t == "EOF") break;
    }
  } catch (const OdError&) {
    // The records before the malformed group stand.
  }
  return out;
}

// The first `b.offset` bytes with the open block, table and section closed and an EOF.
std::string closedPrefix(std::string_view bytes, const Boundary& b, bool binary, bool byteCodes) {
  std::string out(bytes.substr(0, b.offset));
  auto record = [&](const char* type) {
    if (binary) {
      out.push_back('\0');
      if (!byteCodes) out.push_back('\0');
      out += type;
      out.push_back('\0');
    } else {
      out += "  0\n";
      out += type;
      out += "\n";
    }
  };
  if (b.inBlock) record("ENDBLK");
  if (b.inTable) record("ENDTAB");
  if (b.inSection) record("ENDSEC");
  record("EOF");
  return out;
}

bool readsWell(std::string_view bytes) {
  OdDbDatabase scratch;
  OdDbAuditInfo audit;
  OdDbReadOptions options;
  options.auditInfo = &audit;
  try {
    odDxfReadDatabase(scratch, bytes, options);
    return true;
  } catch (const OdError&) {
    return false;
  }
}

}  // namespace

void odDxfRecoverDatabase(OdDbDatabase& db, std::string_view bytes, const OdDbReadOptions& options) {
  OdDbAuditInfo local;
  OdDbReadOptions opts = options;
  if (!opts.auditInfo) opts.auditInfo = &local;
  OdDbAuditInfo* audit = opts.auditInfo;

  // The database the caller gave cannot be emptied again, so trials go to scratch databases.
  OdError failure(eOk);
  {
    OdDbDatabase scratch;
    OdDbAuditInfo scratchAudit;
    OdDbReadOptions o = opts;
    o.auditInfo = &scratchAudit;
    try {
      odDxfReadDatabase(scratch, bytes, o);
      odDxfReadDatabase(db, bytes, opts);
      return;
    } catch (const OdError& e) {
      failure = e;
    }
  }

  bool binary = bytes.rfind("AutoCAD Binary DXF", 0) == 0;
  // Binary files of R12 give group codes one byte; later ones two (the first group is 0).
  bool byteCodes = binary && bytes.size() > 23 && bytes[22] == '\0' && bytes[23] != '\0';
  std::vector<Boundary> starts = recordStarts(bytes);
  // The longest prefix that reads: what lies before the fault. A prefix that reads is
  // followed by longer ones that do, up to the damaged record, so a binary search finds it.
  std::size_t lo = 0, hi = starts.size();
  bool any = false;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo + 1) / 2;
    if (readsWell(closedPrefix(bytes, starts[mid - 1], binary, byteCodes))) {
      lo = mid;
      any = true;
    } else {
      hi = mid - 1;
    }
  }
  // Two records (a SECTION and its header) at the least, or nothing of the drawing was read.
  if (!any || lo < 2) throw failure;
  const Boundary& cut = starts[lo - 1];
  std::string prefix = closedPrefix(bytes, cut, binary, byteCodes);
  odDxfReadDatabase(db, std::string_view(prefix), opts);
  audit->errorsFound(1);
  audit->errorsFixed(1);
  std::string where = binary ? "offset " + std::to_string(cut.offset) : "line " + std::to_string(cut.line);
  audit->printError(OdString("DXF file"), OdString(where), failure.description(),
                    OdString("the drawing read up to " + where + ", the rest left out"));
}

void odDxfRecoverDatabase(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) {
  std::string copy;
  odDxfRecoverDatabase(db, odStreamBytes(input, copy), options);
}
