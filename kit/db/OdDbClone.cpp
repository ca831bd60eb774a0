// Copying entities from one drawing into another (write-block cloning), with the records they
// refer to.
#include <string>
#include <unordered_set>

#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbIdMapping.h"
#include "OdDbNames.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

// On a miss the pair is left as it was, so its value means something only after a true result.
bool OdDbIdMapping::compute(OdDbIdPair& pair) const {
  auto hit = m_map.find(pair.key());
  if (hit == m_map.end()) return false;
  pair.setValue(hit->second);
  return true;
}

namespace {

// A copy of an object of a class the model knows; null for any other class.
OdDbObject* copyOf(const OdDbObject* o) {
  // The exact class is compared, not a base class: an object matched through its base would be
  // copied as that base and lose its derived part. The caller takes ownership of the new object.
  const OdRxClass* cls = o->isA();
#define QX_COPY_CLASS(C) \
  if (cls == C::desc()) return new C(*static_cast<const C*>(o));
  QX_COPY_CLASS(OdDbLine) QX_COPY_CLASS(OdDbPoint) QX_COPY_CLASS(OdDbCircle) QX_COPY_CLASS(OdDbArc)
  QX_COPY_CLASS(OdDbEllipse) QX_COPY_CLASS(OdDbPolyline) QX_COPY_CLASS(OdDbSequenceEnd)
  QX_COPY_CLASS(OdDbVertex) QX_COPY_CLASS(OdDb2dVertex) QX_COPY_CLASS(OdDb3dPolylineVertex)
  QX_COPY_CLASS(OdDbPolygonMeshVertex) QX_COPY_CLASS(OdDbPolyFaceMeshVertex) QX_COPY_CLASS(OdDbFaceRecord)
  QX_COPY_CLASS(OdDbComplexPolyline) QX_COPY_CLASS(OdDb2dPolyline) QX_COPY_CLASS(OdDb3dPolyline)
  QX_COPY_CLASS(OdDbPolygonMesh) QX_COPY_CLASS(OdDbPolyFaceMesh) QX_COPY_CLASS(OdDbSpline)
  QX_COPY_CLASS(OdDbText) QX_COPY_CLASS(OdDbAttributeDefinition) QX_COPY_CLASS(OdDbAttribute)
  QX_COPY_CLASS(OdDbMText) QX_COPY_CLASS(OdDbBlockReference) QX_COPY_CLASS(OdDbMInsertBlock)
  QX_COPY_CLASS(OdDbHatch) QX_COPY_CLASS(OdDbSolid) QX_COPY_CLASS(OdDbTrace) QX_COPY_CLASS(OdDbFace)
  QX_COPY_CLASS(OdDbAlignedDimension) QX_COPY_CLASS(OdDbRotatedDimension) QX_COPY_CLASS(OdDbRadialDimension)
  QX_COPY_CLASS(OdDbDiametricDimension) QX_COPY_CLASS(OdDb2LineAngularDimension)
  QX_COPY_CLASS(OdDb3PointAngularDimension) QX_COPY_CLASS(OdDbOrdinateDimension) QX_COPY_CLASS(OdDbArcDimension)
  QX_COPY_CLASS(OdDbRadialDimensionLarge) QX_COPY_CLASS(OdDbLeader) QX_COPY_CLASS(OdDbMLeader)
  QX_COPY_CLASS(OdDbTable) QX_COPY_CLASS(OdDbFcf) QX_COPY_CLASS(OdDbShape) QX_COPY_CLASS(OdDbRasterImage)
  QX_COPY_CLASS(OdDbWipeout) QX_COPY_CLASS(OdDbOle2Frame) QX_COPY_CLASS(OdDbViewport) QX_COPY_CLASS(OdDbXline)
  QX_COPY_CLASS(OdDbRay) QX_COPY_CLASS(OdDbRegion) QX_COPY_CLASS(OdDbBody) QX_COPY_CLASS(OdDb3dSolid)
  QX_COPY_CLASS(OdDbSurface) QX_COPY_CLASS(OdDbSubDMesh) QX_COPY_CLASS(OdDbPdfReference)
  QX_COPY_CLASS(OdDbDwfReference) QX_COPY_CLASS(OdDbDgnReference) QX_COPY_CLASS(OdDbMline)
  QX_COPY_CLASS(OdDbProxyEntity)
  QX_COPY_CLASS(OdDbLayerTableRecord) QX_COPY_CLASS(OdDbLinetypeTableRecord)
  QX_COPY_CLASS(OdDbTextStyleTableRecord) QX_COPY_CLASS(OdDbDimStyleTableRecord)
  QX_COPY_CLASS(OdDbBlockTableRecord) QX_COPY_CLASS(OdDbRegAppTableRecord)
#undef QX_COPY_CLASS
  return nullptr;
}

// One cloning run between two drawings. entityInto copies an entity, prepare redirects its
// references, and record finds or copies the records behind them; for a block, record calls
// entityInto again for its contents. The shared mapping ends this recursion and keeps a record
// from being copied twice.
class Cloner {
public:
  Cloner(OdDbDatabase& source, OdDbDatabase& destination, OdDbIdMapping& mapping)
      : m_src(source), m_dst(destination), m_map(mapping) {}

  // Only looks up what has been cloned so far and never clones, unlike record. The answer
  // therefore depends on the order of the work: an object copied later still gives a null id here.
  OdDbObjectId mapped(OdDbObjectId id) const {
    OdDbIdPair pair(id);
    return m_map.compute(pair) ? pair.value() : OdDbObjectId();
  }

  // The destination's record for a record of the source: by name, else a copy.
  OdDbObjectId record(OdDbObjectId srcId) {
    if (srcId.isNull()) return OdDbObjectId();
    if (srcId.database() == &m_dst) return srcId;  // already the destination's
    // An id of a third drawing cannot be followed and becomes null.
    if (srcId.database() != &m_src) return OdDbObjectId();
    if (OdDbObjectId done = mapped(srcId); !done.isNull()) return done;
    OdDbSymbolTableRecordPtr rec = odDbOpen<OdDbSymbolTableRecord>(srcId);
    if (!rec) return OdDbObjectId();
    OdDbObjectId tableId = destinationTable(rec.get());
    OdSmartPtr<OdDbSymbolTable> table = odDbOpen<OdDbSymbolTable>(tableId);
    if (!table) return OdDbObjectId();
    // A raw pointer into the source record; rec keeps the object alive until the function returns.
    auto* block = OdDbBlockTableRecord::cast(rec.get()).get();
    const bool anonymous = block && block->isAnonymous();
    // Both drawings may hold an anonymous block *D1 with different contents, so such a block is
    // not matched by name but copied under a new one. For any other record the destination's
    // definition wins, and the contents of the source's are not copied.
    OdDbObjectId existing = anonymous ? OdDbObjectId() : table->getAtA(rec->getNameA());
    if (!existing.isNull()) {
      m_map.assign(OdDbIdPair(srcId, existing));
      return existing;
    }
    OdSmartPtr<OdDbSymbolTableRecord> copy(static_cast<OdDbSymbolTableRecord*>(copyOf(rec.get())));
    if (!copy) return OdDbObjectId();
    // Chosen before the copy joins the table, so that it is tested against the names already
    // there.
    if (anonymous) copy->m_name = freeAnonymousName(*table, rec->getNameA());
    OdDbBlockTableRecord* copiedBlock = nullptr;
    if (auto* b = OdDbBlockTableRecord::cast(copy.get()).get()) {
      // These ids would name objects of the source drawing. The entity list is filled again below
      // with the copies.
      b->m_entityIds.clear();
      b->m_blockBeginId = b->m_blockEndId = b->m_layoutId = OdDbObjectId();
      copiedBlock = b;
    }
    const OdDbObjectId id = table->add(copy.get());
    // The pair has to be entered before any reference is followed. If a block contains a reference
    // that leads back to itself, the inner call of record then finds this entry and returns,
    // instead of copying the block again.
    m_map.assign(OdDbIdPair(srcId, id));
    if (auto* layer = OdDbLayerTableRecord::cast(copy.get()).get()) {
      layer->m_linetypeId = record(layer->m_linetypeId);
      // A layer whose linetype could not be brought over falls back to the destination's
      // continuous linetype rather than keeping a null id.
      if (layer->m_linetypeId.isNull()) layer->m_linetypeId = m_dst.getLinetypeContinuousId();
      layer->m_plotStyleId = layer->m_materialId = OdDbObjectId();
    } else if (auto* style = OdDbDimStyleTableRecord::cast(copy.get()).get()) {
      for (OdDxfGroup& g : style->m_variables) {
        // Variables in this range hold handles, which mean something only within one drawing. The
        // handle is looked up in the source, the record found or copied, and the handle of its
        // counterpart stored in its place.
        if (g.code < 340 || g.code > 347) continue;
        OdDbObjectId target = record(m_src.getOdDbObjectId(g.handle()));
        g.integer = std::int64_t(target.getHandle().value());
      }
    } else if (auto* lt = OdDbLinetypeTableRecord::cast(copy.get()).get()) {
      for (OdDbLinetypeDash& dash : lt->m_dashes) dash.styleId = record(dash.styleId);
    }
    // Blocks nest through their references; a hostile drawing could nest them deeper than the
    // stack allows, so the copy stops going down at a depth no real drawing reaches.
    if (copiedBlock && m_blockDepth < kMaxBlockDepth) {
      // Counts the blocks open on the current path, not all blocks copied, so many blocks side by
      // side do not use up the limit.
      ++m_blockDepth;
      // block is set whenever copiedBlock is, since copyOf keeps the class. The loop reads the
      // source's list while the copies are appended to the other block.
      for (OdDbObjectId entityId : block->entityIds()) {
        OdSmartPtr<OdDbEntity> entity = odDbOpen<OdDbEntity>(entityId);
        if (entity) entityInto(entity.get(), copiedBlock);
      }
      --m_blockDepth;
    }
    return id;
  }

  // Copies one entity (and what it owns) to the end of the destination block.
  OdDbObjectId entityInto(const OdDbEntity* source, OdDbBlockTableRecord* owner) {
    OdSmartPtr<OdDbEntity> copy(static_cast<OdDbEntity*>(copyOf(source)));
    if (!copy) return OdDbObjectId();
    // Has to run before the children are appended below, because it empties the child lists that
    // came with the copy.
    prepare(copy.get());
    const OdDbObjectId id = owner->appendOdDbEntity(copy.get());
    m_map.assign(OdDbIdPair(source->objectId(), id));
    // The children are read from the source, as the copy's own list has just been cleared. The
    // static_cast holds because copyOf returns an object of the same class as its argument.
    if (auto* poly = OdDbComplexPolyline::cast(source).get()) {
      auto* into = static_cast<OdDbComplexPolyline*>(copy.get());
      for (OdDbObjectId v : poly->vertexIds()) {
        OdSmartPtr<OdDbVertex> vertex = odDbOpen<OdDbVertex>(v);
        if (!vertex) continue;
        OdSmartPtr<OdDbVertex> vcopy(static_cast<OdDbVertex*>(copyOf(vertex.get())));
        if (!vcopy) continue;
        prepare(vcopy.get());
        // Children are entered in the mapping too, so that a later look-up of a vertex or, below,
        // an attribute finds its copy.
        m_map.assign(OdDbIdPair(v, into->appendVertex(vcopy)));
      }
    } else if (auto* ref = OdDbBlockReference::cast(source).get()) {
      auto* into = static_cast<OdDbBlockReference*>(copy.get());
      for (OdDbObjectId a : ref->attributeIds()) {
        OdSmartPtr<OdDbAttribute> attribute = odDbOpen<OdDbAttribute>(a);
        if (!attribute) continue;
        OdSmartPtr<OdDbAttribute> acopy(static_cast<OdDbAttribute*>(copyOf(attribute.get())));
        prepare(acopy.get());
        m_map.assign(OdDbIdPair(a, into->appendAttribute(acopy)));
      }
    }
    return id;
  }

private:
  // The class of the record decides the table. A class not listed gives a null id, and record then
  // gives up without copying.
  OdDbObjectId destinationTable(const OdDbSymbolTableRecord* rec) const {
    if (OdDbLayerTableRecord::cast(rec)) return m_dst.getLayerTableId();
    if (OdDbLinetypeTableRecord::cast(rec)) return m_dst.getLinetypeTableId();
    if (OdDbTextStyleTableRecord::cast(rec)) return m_dst.getTextStyleTableId();
    if (OdDbDimStyleTableRecord::cast(rec)) return m_dst.getDimStyleTableId();
    if (OdDbBlockTableRecord::cast(rec)) return m_dst.getBlockTableId();
    if (OdDbRegAppTableRecord::cast(rec)) return m_dst.getRegAppTableId();
    return OdDbObjectId();
  }

  // "*D" + the first number that names no block yet (the letters of the source name kept).
  static std::string freeAnonymousName(const OdDbSymbolTable& table, const std::string& name) {
    // For "*D12" the prefix is "*D"; with *D1 and *D2 taken the result is "*D3". The count starts
    // at 1 on each call, so gaps are filled. A name with no letters after its first character,
    // such as "*12", gets the prefix "*U".
    std::string prefix = "*";
    for (std::size_t i = 1; i < name.size() && !(name[i] >= '0' && name[i] <= '9'); ++i) prefix += name[i];
    if (prefix.size() == 1) prefix += 'U';
    for (unsigned n = 1;; ++n) {
      std::string candidate = prefix + std::to_string(n);
      if (table.getAtA(candidate).isNull()) return candidate;
    }
  }

  // Points the copy's references at the destination; drops ties to objects left behind.
  void prepare(OdDbEntity* e) {
    e->setDatabaseDefaults(&m_dst);
    e->m_layerId = record(e->m_layerId);
    e->m_linetypeId = record(e->m_linetypeId);
    // Materials and plot styles are not cloned, so the ids are cleared rather than left pointing
    // into the source drawing.
    e->m_materialId = e->m_plotStyleId = OdDbObjectId();
    // The type "by id" would need the id cleared above.
    if (e->m_plotStyleType == OdDb::kPlotStyleNameById) e->m_plotStyleType = OdDb::kPlotStyleNameByLayer;
    if (const auto* apps = e->xdataApps()) {
      // Extended data names its applications by text, so nothing in the copy changes. record is
      // called for its side effect alone: it makes sure the destination has each application
      // registered.
      OdSmartPtr<OdDbSymbolTable> regApps = odDbOpen<OdDbSymbolTable>(m_src.getRegAppTableId());
      for (const OdDbXDataApp& app : *apps)
        if (regApps) record(regApps->getAtA(app.appName));
    }
    if (auto* t = OdDbText::cast(e).get()) t->m_styleId = record(t->m_styleId);
    if (auto* m = OdDbMText::cast(e).get()) m->m_styleId = record(m->m_styleId);
    if (auto* s = OdDbShape::cast(e).get()) s->m_styleId = record(s->m_styleId);
    if (auto* r = OdDbBlockReference::cast(e).get()) {
      // This may copy a whole block definition, with its entities and the blocks nested in it,
      // before the reference itself is appended.
      r->m_blockRecordId = record(r->m_blockRecordId);
      // The lists still name the source's attributes; entityInto appends the copies afterwards.
      r->m_attributeIds.clear();
      r->m_ownedAttributes.clear();
      r->m_seqendId = OdDbObjectId();
      // A table is also a block reference, so the block assigned above stays; only its style and
      // cell content are dropped.
      if (auto* table = OdDbTable::cast(e).get()) {
        table->m_tableStyleId = OdDbObjectId();
        table->m_content.clear();  // its references are the source drawing's
      }
    }
    if (auto* p = OdDbComplexPolyline::cast(e).get()) {
      // As with attributes, entityInto refills the list with copied vertices.
      p->m_vertexIds.clear();
      p->m_ownedVertices.clear();
      p->m_seqendId = OdDbObjectId();
    }
    if (auto* d = OdDbDimension::cast(e).get()) {
      d->m_dimStyleId = record(d->m_dimStyleId);
      d->m_blockId = record(d->m_blockId);
    }
    if (auto* l = OdDbLeader::cast(e).get()) {
      l->m_dimStyleId = record(l->m_dimStyleId);
      // The annotation is an entity, not a record, so it is only looked up: the link survives if
      // the annotation was cloned before the leader and becomes null otherwise.
      l->m_annotationId = mapped(l->m_annotationId);
    }
    if (auto* f = OdDbFcf::cast(e).get()) f->m_dimStyleId = record(f->m_dimStyleId);
    if (auto* h = OdDbHatch::cast(e).get()) {
      // The loops stay, but the entities they were made from are not followed. Without those
      // sources the hatch can no longer be associative.
      for (OdDbHatchLoop& loop : h->m_loops) loop.sourceIds.clear();
      h->m_associative = false;
    }
    if (auto* m = OdDbMLeader::cast(e).get()) {
      m->m_styleId = OdDbObjectId();
      m->m_blockContentId = record(m->m_blockContentId);
      m->m_textStyleId = record(m->m_textStyleId);
      m->m_arrowHeadId = record(m->m_arrowHeadId);
      // Must come after the block content is resolved: copying that block is what enters its
      // attribute definitions in the mapping. If the destination already had a block of that name,
      // nothing was copied and a label may end with a null id.
      for (OdDbMLeader::BlockLabel& label : m->m_blockLabels) label.attdefId = mapped(label.attdefId);
    }
    // Image definitions, like the underlay definitions below, are not cloned, so the copy refers
    // to none.
    if (auto* i = OdDbRasterImage::cast(e).get()) i->m_imageDefId = i->m_reactorId = OdDbObjectId();
    if (auto* u = OdDbUnderlayReference::cast(e).get()) u->m_definitionId = OdDbObjectId();
    if (auto* v = OdDbViewport::cast(e).get()) {
      for (OdDbObjectId& layer : v->m_frozenLayerIds) layer = record(layer);
      v->m_clipEntityId = v->m_ucsId = v->m_ucsBaseId = v->m_visualStyleId = OdDbObjectId();
    }
    if (auto* ml = OdDbMline::cast(e).get()) ml->m_styleId = OdDbObjectId();
    if (auto* g = OdDbModelerGeometry::cast(e).get()) g->m_historyId = OdDbObjectId();
  }

  OdDbDatabase& m_src;
  OdDbDatabase& m_dst;
  OdDbIdMapping& m_map;
  static constexpr int kMaxBlockDepth = 128;
  int m_blockDepth = 0;
};

}  // namespace

// Called on the source drawing. The destination is the one set in the mapping, else the owner's,
// and the owner must be a block in it. Pairs already in the mapping count as done, so calls that
// share one mapping do not copy the same entity or record twice.
void OdDbDatabase::wblockCloneObjects(const OdDbObjectIdArray& ids, OdDbObjectId owner, OdDbIdMapping& mapping,
                                      OdDb::DuplicateRecordCloning, bool) {
  OdDbDatabase* destination = mapping.destDb() ? mapping.destDb() : owner.database();
  OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(owner, OdDb::kForWrite);
  if (!destination || !block || owner.database() != destination)
    throw OdError(eInvalidInput, OdString("the owner is not a block of the destination drawing"));
  mapping.setDestDb(destination);
  Cloner cloner(*this, *destination, mapping);
  // Attributes and vertices whose owner is in the list too are copied with it, not on their own.
  std::unordered_set<OdDbObjectId> listed(ids.asArrayPtr(), ids.asArrayPtr() + ids.size());
  for (unsigned i = 0; i < ids.size(); ++i) {
    if (ids[i].database() != this) continue;
    OdDbIdPair done(ids[i]);
    // Catches an id listed twice, and an entity already copied as part of an earlier one.
    if (mapping.compute(done)) continue;
    OdSmartPtr<OdDbEntity> entity = odDbOpen<OdDbEntity>(ids[i]);
    if (!entity) continue;
    // A vertex listed without its polyline is still copied, on its own, into the owner block.
    if ((OdDbAttribute::cast(entity.get()) || OdDbVertex::cast(entity.get())) && listed.count(entity->ownerId())) continue;
    cloner.entityInto(entity.get(), block.get());
  }
}
