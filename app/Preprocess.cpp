// The pre-processing of the working drawing before it is converted.
#include "ConversionJob.h"

#include <cmath>
#include <iostream>

#include "HostServices.h"
#include "JobTables.h"
#include "Log.h"
#include "OdDbModel.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// Matches the class itself and not classes derived from it; a null object gives false. The
// static_casts in the passes below rely on this test.
bool isExactly(const OdDbObject* object, const OdRxClass* cls) { return object && object->isA() == cls; }

std::string escaped(const OdString& name) { return escapeUnicode(name, OdString(L"\\u"), OdString()); }

// Opens the records in the given mode and holds them in the list, so a loop over the result keeps
// all of them open until it ends. Records that cannot be had as block records are left out.
std::vector<OdDbBlockTableRecordPtr> allBlocks(OdDbDatabase* db, OdDb::OpenMode mode)
{
  std::vector<OdDbBlockTableRecordPtr> blocks;
  OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().safeOpenObject().get());
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecord(mode).get());
    if (!block.isNull())
      blocks.push_back(block);
  }
  return blocks;
}

// The list is a snapshot: entities added to the block while a caller loops over it are not
// visited. Ones that do not open are skipped.
std::vector<OdDbEntityPtr> entitiesOf(const OdDbBlockTableRecord* block, OdDb::OpenMode mode)
{
  std::vector<OdDbEntityPtr> entities;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity(mode);
    if (!entity.isNull())
      entities.push_back(entity);
  }
  return entities;
}

// Keeps the list and its text form in step: A and then B give the text A;B. Duplicates are not
// checked here, so callers look in m_blockNames first.
void appendBlockName(CConversionJob* job, const OdString& name)
{
  job->m_blockNames.append(name);
  if (!job->m_blockNameText.isEmpty())
    job->m_blockNameText += L";";
  job->m_blockNameText += name;
}

// The line weight an entity is drawn with: its own, or its layer's when it takes the layer's.
int32_t effectiveLineWeight(const OdDbEntity* entity)
{
  int32_t weight = entity->lineWeight();
  // Only the by-layer code is resolved. By-block and default codes, whether the entity's or the
  // layer's, are returned as they are.
  if (weight == OdDb::kLnWtByLayer) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
    weight = layer.isNull() ? int32_t(OdDb::kLnWtByLwDefault) : int32_t(layer->lineWeight());
  }
  return weight;
}

// A circle without size shows nothing and is refused by drawing readers, so none is added.
void addCircle(OdDbBlockTableRecord* modelSpace, double radius, const OdGePoint3d& centre)
{
  if (radius > 0.0)
    AddVertexCircle(modelSpace, modelSpace->database(), radius, centre);
}

}  // namespace

// Runs a fixed series of passes over the drawing, most of them switched on by an option of the job
// or a global. The passes change the open drawing in place and pass their findings on through the
// job's fields and the globals. The result is 0 in each case, also for a null drawing.
int CConversionJob::PreprocessFile(OdDbDatabasePtr database)
{
  traceMessage("**** Preprocess File");
  if (database.isNull())
    return 0;
  OdDbDatabase* db = database.get();

  if (m_textOnly) {
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      const OdString name = GetMappedBlockName(block.get());
      // Names that still start with an asterisk after mapping, such as those of the layout blocks,
      // are not candidates.
      if (name.getAt(0) == L'*')
        continue;
      // Starts true and is cleared by the first entity that is not text, so a block without
      // entities counts as text only.
      bool textOnly = true;
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForRead)) {
        const OdRxClass* cls = entity->isA();
        if (cls != OdDbText::desc() && cls != OdDbMText::desc() && cls != OdDbAttributeDefinition::desc()) {
          textOnly = false;
          break;
        }
      }
      if (!textOnly)
        continue;
      std::cout << ">>> Text Only Block: " << escaped(name) << " <<<" << std::endl;
      if (!g_TextOnlyBlocks.contains(name))
        g_TextOnlyBlocks.append(name);
    }
  }

  if (g_DgnImported) {
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForWrite)) {
        if (isExactly(entity.get(), OdDbText::desc())) {
          OdDbText* text = static_cast<OdDbText*>(entity.get());
          // Radians to whole degrees, with the fraction cut off, so 90 stands for anything from 90
          // up to just under 91. The factor is rounded slightly upwards, which keeps an exact
          // quarter turn at 90.0000008 rather than just below, where it would become 89.
          const int angle = int(text->rotation() * 57.29578);
          if (angle == 90 && text->horizontalMode() == OdDb::kTextCenter) {
            OdGePoint3d alignment = text->alignmentPoint();
            // At this angle y runs along the line of text. Position and alignment point move by
            // the same amount to stay together: a height of 2 shifts both by 3.
            alignment.y += 1.5 * text->height();
            text->setAlignmentPoint(alignment);
            OdGePoint3d position = text->position();
            position.y += 1.5 * text->height();
            text->setPosition(position);
          }
        } else if (isExactly(entity.get(), OdDbMText::desc())) {
          OdDbMText* text = static_cast<OdDbMText*>(entity.get());
          if (int(text->rotation() * 57.29578) == 90) {
            OdGePoint3d location = text->location();
            // Here the shift goes across the text, by one text height: 2.5 high moves it 2.5 in x.
            location.x += text->textHeight();
            text->setLocation(location);
          }
        }
      }
    }
  }

  // Only reports. A single open polyline in any block gives the first message, and a drawing
  // without polylines gets the second.
  if (m_checkClosed) {
    bool open = false;
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForRead)) {
        const OdRxClass* cls = entity->isA();
        if (cls == OdDbPolyline::desc() || cls == OdDb2dPolyline::desc() || cls == OdDb3dPolyline::desc())
          if (!static_cast<OdDbCurve*>(entity.get())->isClosed())
            open = true;
      }
    }
    printMessage(open ? "Some Polygons Are Not Closed" : "All Polygons Are Closed");
  }

  for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForWrite)) {
    const OdString name = block->getName();
    if (block->isFromExternalReference() && block->xrefStatus() != OdDb::kXrfResolved) {
      printValue("Unresolved XRef", name);
      // Not final: the path search near the end clears this flag again if it finds the file.
      block->setIsUnloaded(true);
    }
    if (name.getAt(0) == L'*') {
      OdResBufPtr xdata = block->xData();
      OdString dynamicName;
      // The first dynamic name found for an anonymous block is kept; a later one does not replace
      // it.
      if (!xdata.isNull() && FindDynamicBlockName(this, xdata.get(), dynamicName) &&
          g_AnonymousBlockNames.find(name) == g_AnonymousBlockNames.end())
        g_AnonymousBlockNames[name] = dynamicName;
    }
  }

  if (!g_AttributeKeys.isEmpty()) {
    // The keys are changed in place and the tags are folded the same way below, so a key partno
    // matches a tag PartNo.
    for (OdString& key : g_AttributeKeys)
      key.makeUpper();
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      if (!block->hasAttributeDefinitions())
        continue;
      const OdString name = GetMappedBlockName(block.get());
      // The search gets its own copy, so the name added to the list below keeps its case.
      OdString lookup = name;
      if (name.getAt(0) == L'*' || containsUpperCase(m_blockNames, lookup))
        continue;
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForRead)) {
        if (!isExactly(entity.get(), OdDbAttributeDefinition::desc()))
          continue;
        OdString tag = static_cast<OdDbAttributeDefinition*>(entity.get())->tag();
        tag.makeUpper();
        if (g_AttributeKeys.contains(tag)) {
          appendBlockName(this, name);
          // One matching tag is enough; going on could add the block a second time.
          break;
        }
      }
    }
  }

  // Here a block is chosen by where it is inserted: a reference on one of the listed layers adds
  // the name of the block it refers to, in upper case. The references are looked for in all
  // blocks, not just in model space.
  if (!m_blockNameLayers.isEmpty()) {
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForRead)) {
        if (!isExactly(entity.get(), OdDbBlockReference::desc()))
          continue;
        OdString layer = entity->layer();
        if (!containsUpperCase(m_blockNameLayers, layer))
          continue;
        OdDbBlockTableRecordPtr referenced = OdDbBlockTableRecord::cast(
            static_cast<OdDbBlockReference*>(entity.get())->blockTableRecord().openObject().get());
        if (referenced.isNull())
          continue;
        OdString name = GetMappedBlockName(referenced.get());
        name.makeUpper();
        if (!m_blockNames.contains(name))
          appendBlockName(this, name);
      }
    }
  }

  if (m_outputFormat > 1999) {
    AddLayer(db, "brvExtraLayerDoNotConvert");
    OdDbBlockTableRecordPtr modelSpace = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
    // The circles go into the same block this loop works on. The entity list was taken beforehand,
    // so they are not visited themselves.
    for (const OdDbEntityPtr& entity : entitiesOf(modelSpace.get(), OdDb::kForWrite)) {
      // Half the line's thickness, so that a circle on an end point is as wide as the line: a
      // weight of 0.5 mm gives a radius of 0.25.
      double radius = LineWeightToMM(effectiveLineWeight(entity.get())) / 2.0;
      if (isExactly(entity.get(), OdDbLine::desc())) {
        OdDbLine* line = static_cast<OdDbLine*>(entity.get());
        addCircle(modelSpace.get(), radius, line->m_start);
        addCircle(modelSpace.get(), radius, line->m_end);
      } else if (isExactly(entity.get(), OdDbPolyline::desc())) {
        OdDbPolyline* polyline = static_cast<OdDbPolyline*>(entity.get());
        // A width of its own takes the place of the line weight: width 3 gives circles of radius
        // 1.5.
        if (polyline->hasWidth())
          radius = polyline->getConstantWidth() / 2.0;
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
          OdGePoint3d vertex;
          polyline->getPointAt(i, vertex);
          addCircle(modelSpace.get(), radius, vertex);
        }
      }
    }
  }

  if (!m_solidHatchNames.isEmpty()) {
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForWrite)) {
        if (!isExactly(entity.get(), OdDbHatch::desc()))
          continue;
        OdDbHatch* hatch = static_cast<OdDbHatch*>(entity.get());
        OdString pattern = hatch->patternName();
        // Only the pattern name is folded here, so the entries of m_solidHatchNames have to be in
        // upper case to match.
        pattern.makeUpper();
        if (m_solidHatchNames.contains(pattern))
          hatch->setPattern(OdDbHatch::kPreDefined, OdString(L"SOLID"));
      }
    }
  }

  if (!m_blockRequests.requests.empty()) {
    for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForRead)) {
      for (const OdDbEntityPtr& entity : entitiesOf(block.get(), OdDb::kForWrite)) {
        if (!isExactly(entity.get(), OdDbBlockReference::desc()))
          continue;
        OdDbBlockReference* reference = static_cast<OdDbBlockReference*>(entity.get());
        OdDbBlockTableRecordPtr referenced =
            OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
        if (referenced.isNull())
          continue;
        // Names and tags are compared in escaped form, so a request has to spell characters
        // outside the plain set the same way.
        const std::string name = escaped(GetMappedBlockName(referenced.get()));
        const std::string handle = reference->getDbHandle().asciiA();
        // The name alone rules out most references cheaply; Find then uses the handle as well to
        // pick the request for this particular insertion.
        if (!m_blockRequests.HasBlock(name))
          continue;
        const BlockRequest* request = m_blockRequests.Find(name, handle);
        if (!request || request->attributes.empty())
          continue;
        for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step()) {
          OdSmartPtr<OdDbAttribute> attribute = OdDbAttribute::cast(it->objectId().openObject(OdDb::kForWrite).get());
          if (attribute.isNull())
            continue;
          const std::string tag = escaped(attribute->tag());
          // There is no early exit: if two keys differ only in case, the later one sets the text.
          // Keys that match no tag have no effect.
          for (const auto& [key, value] : request->attributes)
            if (equalsNoCase(key, tag))
              attribute->setTextString(OdString::fromUtf8(value));
        }
      }
    }
  }

  for (const OdDbBlockTableRecordPtr& block : allBlocks(db, OdDb::kForWrite)) {
    // A block without a stored path is searched for under its mapped name instead.
    OdString path = block->pathName();
    if (path.isEmpty())
      path = GetMappedBlockName(block.get());
    if (!block->isFromExternalReference() || path.isEmpty())
      continue;
    const OdString found = g_Services.findFile(path, db, OdDbHostAppServices::kDefault);
    if (!found.isEmpty()) {
      printValue("Resovled XRef Name", found);
      // The path found replaces the stored one, and the reference counts as loaded again even if
      // the earlier pass had marked it. When nothing is found, both stay as they were.
      block->setPathName(found);
      block->setIsUnloaded(false);
    }
  }

  // Written last, so the file holds the changes of all the passes above. If both options are set
  // only the DWG is written; an output name of plan gives planpostbind.dwg.
  if (m_saveDwg) {
    traceMessage("All Binds Completed");
    writeDrawingFile(*db, m_outputName + L"postbind.dwg", false, OdDb::vAC24);
  } else if (m_saveDxf) {
    traceMessage("All Binds Completed");
    writeDrawingFile(*db, m_outputName + L"postbind.dxf", true, OdDb::vAC24);
  }
  return 0;
}
