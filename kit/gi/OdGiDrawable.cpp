/*
 * Routes the drawing of an object to code that can do it, and carries trace messages. The three
 * dispatchers try the object's own virtual methods first, then the functions found through its
 * class chain, and otherwise give a neutral result. Traces go to the calling thread's buffer if
 * one is set, else to the shared handler.
 */
#include "OdGiDrawable.h"

#include <cstdio>
#include <unordered_map>

#include "OdRxFastCast.h"

namespace {
// Built on first use, so registration during static initialization works; it has no lock, so
// register before threads start drawing.
std::unordered_map<const OdRxClass*, OdGiDrawFunctions>& registry() {
  static std::unordered_map<const OdRxClass*, OdGiDrawFunctions> r;
  return r;
}
std::function<void(const std::string&)>& traceHandler() {
  static std::function<void(const std::string&)> h = [](const std::string& m) {
    std::fprintf(stderr, "vectorize: %s\n", m.c_str());
  };
  return h;
}
// Where the calling thread's traces go instead of the handler; null: to the handler.
thread_local std::vector<std::string>* t_traceLines = nullptr;
}  // namespace

void odGiTrace(const std::string& message) {
  if (t_traceLines) t_traceLines->push_back(message);
  else if (traceHandler()) traceHandler()(message);
}

// Saves the outer buffer before replacing it, so buffers nest and must end in reverse order on the
// same thread.
OdGiTraceBuffer::OdGiTraceBuffer(std::vector<std::string>& lines) : m_outer(t_traceLines) { t_traceLines = &lines; }
OdGiTraceBuffer::~OdGiTraceBuffer() { t_traceLines = m_outer; }

// An empty handler silences traces, as odGiTrace tests it before calling.
void odGiSetTraceHandler(std::function<void(const std::string&)> handler) { traceHandler() = std::move(handler); }

void odGiRegisterDraw(const OdRxClass* cls, const OdGiDrawFunctions& fns) {
  if (cls) registry()[cls] = fns;
}

const OdGiDrawFunctions* odGiDrawFunctions(const OdRxObject* drawable) {
  if (!drawable) return nullptr;
  auto& r = registry();
  // The first entry found wins whole: a null function in it does not fall back to a parent's.
  for (const OdRxClass* c = drawable->isA(); c; c = c->myParent()) {
    auto it = r.find(c);
    if (it != r.end()) return &it->second;
  }
  return nullptr;
}

bool odGiWorldDraw(const OdRxObject* drawable, OdGiWorldDraw* wd) {
  if (!drawable || !wd) return true;
  if (auto* self = odRxFastCast<OdGiSelfDrawable>(drawable)) return self->subWorldDraw(wd);
  const OdGiDrawFunctions* f = odGiDrawFunctions(drawable);
  // True when nothing is registered, so no viewport pass is asked for.
  return f && f->worldDraw ? f->worldDraw(drawable, wd) : true;
}

void odGiViewportDraw(const OdRxObject* drawable, OdGiViewportDraw* vd) {
  if (!drawable || !vd) return;
  if (auto* self = odRxFastCast<OdGiSelfDrawable>(drawable)) { self->subViewportDraw(vd); return; }
  const OdGiDrawFunctions* f = odGiDrawFunctions(drawable);
  if (f && f->viewportDraw) f->viewportDraw(drawable, vd);
}

unsigned odGiSetAttributes(const OdRxObject* drawable, OdGiSubEntityTraits* traits) {
  if (!drawable || !traits) return kDrawableNone;
  if (auto* self = odRxFastCast<OdGiSelfDrawable>(drawable)) return self->subSetAttributes(traits);
  const OdGiDrawFunctions* f = odGiDrawFunctions(drawable);
  return f && f->setAttributes ? f->setAttributes(drawable, traits) : kDrawableNone;
}

#include "OdGiDumper.h"
OD_RX_DEFINE_ABSTRACT(OdGiDumper, OdRxObject, "")
