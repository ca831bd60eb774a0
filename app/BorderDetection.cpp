// Border detection after a DGN import with a stamp sheet template: which sheet size (A to D) the
// drawing's border reference shows, which border stays visible and the job's drawing size.
#include "ConversionJob.h"

#include <iostream>

#include "ExSimpleView.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdGeMatrix3d.h"
#include "OdGsViewSetup.h"

namespace {

// Finds the sheet size of an imported drawing by comparing two kinds of boxes: those of the border
// layers inside the block "Default", moved into model space by the block's one reference, and that
// of the remaining model space content. The row index of kSizes, A to D, links layer names, found
// flags, boxes and sizes, so all of them must keep the same order. With two or more borders the
// content's centre decides, with fewer the layer visibility. Drawings without the "oldref" layers
// get a fixed size or keep the one they have.
struct SheetSize {
  const wchar_t* borderLayer;
  const wchar_t* plotShapeLayer;
  const wchar_t* borderInBlock;      // the layer names inside the block "Default"
  const wchar_t* plotShapeInBlock;
  int widthByVisibility, heightByVisibility;
  int widthByContent, heightByContent;
  const char* messageByVisibility;
  const char* messageByContent;
};

const SheetSize kSizes[4] = {
    {L"oldref|A size Border", L"oldref|Plot shape A", L"A size Border", L"Plot shape A", 650, 865, 649, 865,
     "A Size Border", "oldref|A Size Border"},
    {L"oldref|B size Border", L"oldref|Plot shape B", L"B size Border", L"Plot shape B", 1295, 865, 1295, 865,
     "B Size Border", "B Size Border"},
    {L"oldref|C size Border", L"oldref|Plot shape C", L"C size Border", L"Plot shape C", 1728, 1295, 1728, 1295,
     "C Size Border", "C Size Border"},
    {L"oldref|D size Border", L"oldref|Plot shape", L"d size Border", L"Plot shape", 2592, 1728, 2592, 1728,
     "D Size Border", "D Size Border"},
};

// The layers whose entities do not count towards the content of the sheet.
bool isExcludedLayer(const OdString& name) {
  // Compares the full names with their "oldref|" prefix, ignoring case, because entities in model
  // space carry them that way.
  for (const SheetSize& size : kSizes)
    if (name.iCompare(size.borderLayer) == 0 || name.iCompare(size.plotShapeLayer) == 0) return true;
  return name.iCompare(L"oldref|0") == 0 || name.iCompare(L"oldre_0") == 0;
}

void printBox(const char* label, const OdGeExtents3d& box) {
  std::cout << label << box.minPoint().x << "/" << box.minPoint().y << "   " << box.maxPoint().x << "/"
            << box.maxPoint().y << std::endl;
}

}  // namespace

// The found flags must be false on entry, while the boxes need no preset value: the first hit of a
// size overwrites its box and later hits widen it.
int CConversionJob::CalculateBorderExtents(OdDbBlockTableRecord* block, bool& foundA, OdGeExtents3d& boxA,
                                           bool& foundB, OdGeExtents3d& boxB, bool& foundC, OdGeExtents3d& boxC,
                                           bool& foundD, OdGeExtents3d& boxD)
{
  traceMessage("Calculate Border Extents");
  bool* found[4] = {&foundA, &foundB, &foundC, &foundD};
  OdGeExtents3d* boxes[4] = {&boxA, &boxB, &boxC, &boxD};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull()) continue;
    OdString layer = entity->layer();
    // Drops a reference prefix, so "oldref|A size Border" is compared as "A size Border"; a name
    // without a bar stays whole.
    const int bar = layer.find(L'|');
    if (bar > 0) layer = layer.mid(bar + 1);
    for (int i = 0; i < 4; ++i) {
      if (layer.iCompare(kSizes[i].borderInBlock) != 0 && layer.iCompare(kSizes[i].plotShapeInBlock) != 0) continue;
      OdGeExtents3d bounds;
      // An entity on a matching layer but without extents leaves its size unfound.
      if (odGsEntityExtents(entity.get(), bounds)) {
        if (!*found[i]) {
          *found[i] = true;
          *boxes[i] = bounds;
        } else {
          boxes[i]->addExt(bounds);
        }
      }
      break;
    }
  }
  // Counts sizes, not entities: three lines on the A border and one on the B plot shape give 2.
  return int(foundA) + int(foundB) + int(foundC) + int(foundD);
}

// The negative results arise only in the "oldref" branch. A result of 0 does not mean that a size
// was recognised, since the unknown and no-border cases return it too.
int CConversionJob::DetectBorder()
{
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(g_Database->getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
  layers->generateUsageData();
  bool found[4] = {false, false, false, false};
  OdGeExtents3d boxes[4];
  traceMessage("Figure Border Layers");

  if (layers->has(L"oldref|0") || layers->has(L"oldref_0") || layers->has(L"oldre_0")) {
    OdDbBlockTablePtr blocks = OdDbBlockTable::cast(g_Database->getBlockTableId().safeOpenObject().get());
    const OdDbObjectId defaultId = blocks->getAt(L"Default");
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(defaultId.openObject().get());
    // A missing block "Default" ends here, before any layer has been switched.
    if (block.isNull()) {
      printMessage("Unable to Find Block: 'Default'");
      return -665;
    }
    for (const SheetSize& size : kSizes) {
      SetLayerOnOff(size.borderLayer, true);
      SetLayerOnOff(size.plotShapeLayer, true);
    }
    const int count = CalculateBorderExtents(block.get(), found[0], boxes[0], found[1], boxes[1], found[2], boxes[2],
                                             found[3], boxes[3]);
    traceValue("Number of Border Layers", count);

    OdDbObjectIdArray references;
    // Asks for direct references only. There must be exactly one, because its position and scale
    // alone place the boxes in model space.
    block->getBlockReferenceIds(references, true);
    if (references.size() != 1) {
      printMessage("Improper Border Reference");
      return -668;
    }
    OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::cast(references[0].openObject().get());
    if (reference.isNull()) {
      printMessage("Improper Border Reference");
      return -669;
    }
    // The reference's scale and position; its rotation is not applied.
    const OdGeMatrix3d transform =
        OdGeMatrix3d::translation(reference->position() - OdGePoint3d::kOrigin) *
        OdGeMatrix3d::scaling(OdGeVector3d(reference->scaleX(), reference->scaleY(), reference->scaleZ()));
    // The scaling is applied first, then the move: with scale 2 and position (100, 50) the corner
    // (10, 5) becomes (120, 60). Sizes that were not found have no valid box and are skipped.
    for (OdGeExtents3d& box : boxes)
      if (box.isValidExtents()) box.transformBy(transform);

    // Fewer than two sizes leave nothing to tell apart by position, so the first visible border
    // layer in the order A to D sets the size.
    if (count < 2) {
      for (const SheetSize& size : kSizes) {
        if (!IsLayerVisible(size.borderLayer)) continue;
        printMessage(size.messageByVisibility);
        SetWidth(size.widthByVisibility);
        SetHeight(size.heightByVisibility);
        break;
      }
      return 0;
    }

    OdGeExtents3d content;
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(g_Database->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = it->entity();
      // Block references are left out, which also keeps the border's own reference from counting
      // as content.
      if (entity.isNull() || entity->isKindOf(OdDbBlockReference::desc()) || isExcludedLayer(entity->layer())) continue;
      OdGeExtents3d bounds;
      if (!odGsEntityExtents(entity.get(), bounds)) continue;
      OdGeExtents3d extents;
      if (GetEntityExtents(entity.get(), extents, 1) && extents.isValidExtents()) content.addExt(extents);
    }
    SetLayerOnOff(L"0", true);
    // A content box from (0, 0) to (1000, 800) gives the centre (500, 400). The origin is a mere
    // placeholder, as the loop below rejects every size when the content is empty.
    const OdGePoint3d centre = content.isValidExtents()
                                   ? content.minPoint() + (content.maxPoint() - content.minPoint()) * 0.5
                                   : OdGePoint3d::kOrigin;
    // The first box that holds the centre wins, so the table order settles overlaps: a centre
    // inside both the B and the D box gives B, 1295 by 865.
    for (int i = 0; i < 4; ++i) {
      if (!content.isValidExtents() || !boxes[i].isValidExtents() || !boxes[i].contains(centre)) continue;
      printMessage(kSizes[i].messageByContent);
      // Leaves just the chosen border on; the plot shapes go off for every size, the chosen one
      // included.
      for (int k = 0; k < 4; ++k) {
        SetLayerOnOff(kSizes[k].borderLayer, k == i);
        SetLayerOnOff(kSizes[k].plotShapeLayer, false);
      }
      SetLayerOnOff(L"oldref|0", false);
      SetLayerOnOff(L"oldre_0", false);
      SetWidth(kSizes[i].widthByContent);
      SetHeight(kSizes[i].heightByContent);
      return 0;
    }
    // No size is set here, so width and height keep their earlier values, and the boxes are
    // printed to show why nothing matched.
    printMessage("Unknown Border Size");
    printBox("Border A - ", boxes[0]);
    printBox("Border B - ", boxes[1]);
    printBox("Border C - ", boxes[2]);
    printBox("Border D - ", boxes[3]);
    printBox("NonBorder - ", content);
    return 0;
  }
  if (layers->has(L"tdbdiag|0") || layers->has(L"tdbdiag")) return 0;
  // The same 2592 by 1728 as the D row of kSizes.
  if (layers->has(L"border2|0") || layers->has(L"border_0")) {
    SetWidth(2592);
    SetHeight(1728);
    return 0;
  }
  printMessage("No Border Layer Found");
  return 0;
}
