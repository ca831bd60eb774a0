// qxvecdump [--count] [--layout NAME] <drawing>: vectorizes a drawing through a recording sink
// and prints every conveyor call, then the extents of what was drawn. Model space is drawn in
// world coordinates; --layout draws a layout through the layout helper on a 1000 x 1000
// device. --without-text leaves texts, attributes and MText out. --count prints only the number of calls and the extents. "extents" is the kit's
// extents of model space (hatch boundaries and text boxes count); "drawn" the box of the calls.
// Exit codes: 0 done, 1 usage, 2 the drawing could not be read.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "OdGsViewSetup.h"
#include "VecDump.h"

namespace {

// Texts, attributes and attribute definitions erased from every block: for comparing extents
// with readers whose text measure is a rough guess.
void eraseTexts(OdDbDatabase* db) {
  for (const OdDbStub& slot : db->slots()) {
    OdDbObjectId id(const_cast<OdDbStub*>(&slot));
    OdDbObjectPtr obj = id.openObject();
    if (obj && (dynamic_cast<OdDbText*>(obj.get()) || dynamic_cast<OdDbMText*>(obj.get()))) obj->erase(true);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool countOnly = false;
  bool withoutText = false;
  const char* layout = nullptr;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) countOnly = true;
    else if (std::strcmp(argv[i], "--without-text") == 0) withoutText = true;
    else if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) layout = argv[++i];
    else if (!file) file = argv[i];
    else file = nullptr, i = argc;
  }
  if (!file) {
    std::fprintf(stderr, "usage: qxvecdump [--count] [--without-text] [--layout NAME] <drawing.dxf|drawing.dwg>\n");
    return 1;
  }
  try {
    OdDbDatabasePtr db = vecdumpRead(OdString(file));
    if (withoutText) eraseTexts(db.get());
    RecordingSink sink;
    sink.keepCalls = !countOnly;
    if (layout) {
      OdDbObjectId id = db->findLayoutNamed(OdString(layout));
      if (id.isNull()) {
        std::fprintf(stderr, "qxvecdump: %s: no layout named %s\n", file, layout);
        return 2;
      }
      vecdumpLayout(db.get(), sink, id, OdGsDCRect(0, 1000, 0, 1000));
    } else {
      vecdumpWorld(db.get(), sink);
    }
    std::ios::sync_with_stdio(false);
    if (!countOnly) std::cout << sink.dump();
    std::cout << "calls " << sink.callCount << "\n";
    // The kit's extents of model space (what zoom to extents uses); "drawn" is the box of what
    // the sink received.
    OdGeExtents3d kit;
    if (!layout && odGsBlockExtents(db->getModelSpaceId(), kit))
      std::cout << "extents " << RecordingSink::pt(kit.minPoint()) << " " << RecordingSink::pt(kit.maxPoint()) << "\n";
    else if (!layout)
      std::cout << "extents none\n";
    if (sink.extents.isValidExtents())
      std::cout << "drawn " << RecordingSink::pt(sink.extents.minPoint()) << " "
                << RecordingSink::pt(sink.extents.maxPoint()) << "\n";
    else
      std::cout << "drawn none\n";
  } catch (const OdError& e) {
    std::fprintf(stderr, "qxvecdump: %s: %s\n", file, e.description().toUtf8().c_str());
    return 2;
  }
  return 0;
}
