// Class identity and reference counting of every kit object.
#pragma once

#include <atomic>
#include <string>

#include "OdSmartPtr.h"
#include "OdString.h"

class OdRxObject;

// Run-time class: a name ("AcDbLine"), the DXF record name ("LINE"), the parent class and a
// factory. One static instance per class; identity compares by address.
class OdRxClass {
public:
  using Factory = OdRxObject* (*)();
  OdRxClass(const char* name, const char* dxfName, const OdRxClass* parent, Factory factory,
            const char* appName = "ObjectDBX Classes");

  OdString name() const { return OdString(m_name); }
  OdString dxfName() const { return OdString(m_dxfName); }
  OdString appName() const { return OdString(m_appName); }
  const char* nameA() const { return m_name; }
  const char* dxfNameA() const { return m_dxfName; }
  const OdRxClass* myParent() const { return m_parent; }
  bool isDerivedFrom(const OdRxClass* other) const;
  // A new instance with reference count 0, or null for abstract classes.
  OdRxObject* create() const { return m_factory ? m_factory() : nullptr; }

  // Every class the program links, by name ("AcDbLine") — for a proxy's or a dump's look-up.
  static const OdRxClass* findByName(const char* name);

private:
  const char* m_name;
  const char* m_dxfName;
  const char* m_appName;
  const OdRxClass* m_parent;
  Factory m_factory;
};

// Intrusive reference count; an object deletes itself when the last reference goes. Objects
// made on the stack or as members are never released by a smart pointer (see OdStaticRxObject).
class OdRxObject {
public:
  OdRxObject() = default;
  OdRxObject(const OdRxObject&) : m_refs(0) {}
  OdRxObject& operator=(const OdRxObject&) { return *this; }
  virtual ~OdRxObject() = default;

  static const OdRxClass* desc();
  virtual const OdRxClass* isA() const { return desc(); }
  bool isKindOf(const OdRxClass* cls) const { return isA()->isDerivedFrom(cls); }

  virtual void addRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
  virtual void release() {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const { return m_refs.load(std::memory_order_relaxed); }

private:
  std::atomic<long> m_refs{0};
};

// A wrapper for objects whose life the owner controls (globals, members): counting is a no-op.
template <class T>
class OdStaticRxObject : public T {
public:
  using T::T;
  void addRef() override {}
  void release() override {}
};

// Declares the class identity members inside a class body; OD_RX_DEFINE gives them in a .cpp.
#define OD_RX_DECLARE(Class)                                                   \
  static const OdRxClass* desc();                                              \
  const OdRxClass* isA() const override { return desc(); }                    \
  static OdSmartPtr<Class> cast(const OdRxObject* obj) {                      \
    return OdSmartPtr<Class>(obj && obj->isKindOf(desc())                     \
                                 ? static_cast<Class*>(const_cast<OdRxObject*>(obj)) : nullptr); \
  }                                                                            \
  static OdSmartPtr<Class> createObject();

#define OD_RX_DEFINE(Class, Parent, DxfName)                                   \
  const OdRxClass* Class::desc() {                                             \
    static const OdRxClass cls(odRxClassName(#Class), DxfName, Parent::desc(), \
                               []() -> OdRxObject* { return new Class; });      \
    return &cls;                                                               \
  }                                                                            \
  OdSmartPtr<Class> Class::createObject() { return OdSmartPtr<Class>(new Class); }

#define OD_RX_DEFINE_ABSTRACT(Class, Parent, DxfName)                          \
  const OdRxClass* Class::desc() {                                             \
    static const OdRxClass cls(odRxClassName(#Class), DxfName, Parent::desc(), nullptr); \
    return &cls;                                                               \
  }                                                                            \
  OdSmartPtr<Class> Class::createObject() { return OdSmartPtr<Class>(); }

// "OdDbLine" -> "AcDbLine": the run-time class names the file formats use.
const char* odRxClassName(const char* cppName);
