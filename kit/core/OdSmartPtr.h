// Reference-counting pointer over OdRxObject's intrusive count.
#pragma once

#include <cstddef>
#include <type_traits>

#include "OdError.h"

class OdRxObject;

template <class T>
class OdSmartPtr {
public:
  OdSmartPtr() = default;
  OdSmartPtr(std::nullptr_t) {}
  // Takes a reference to a raw object (a new object starts at 0 references).
  OdSmartPtr(T* obj) : m_obj(obj) { if (m_obj) m_obj->addRef(); }
  OdSmartPtr(const OdSmartPtr& other) : m_obj(other.m_obj) { if (m_obj) m_obj->addRef(); }
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_obj(other.m_obj) { other.m_obj = nullptr; }
  // Up-casts are implicit.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  OdSmartPtr(const OdSmartPtr<U>& other) : OdSmartPtr(static_cast<T*>(other.get())) {}
  // Down-casts check the class and throw eNotThatKindOfClass, as a typed open of the wrong kind must.
  template <class U, class = std::enable_if_t<std::is_base_of_v<U, T> && !std::is_same_v<T, U>>,
            class = void>
  OdSmartPtr(const OdSmartPtr<U>& other) {
    if (other.get()) {
      if (!other->isKindOf(T::desc())) throw OdError(eNotThatKindOfClass);
      m_obj = static_cast<T*>(other.get());
      m_obj->addRef();
    }
  }
  ~OdSmartPtr() { if (m_obj) m_obj->release(); }

  OdSmartPtr& operator=(OdSmartPtr other) noexcept { std::swap(m_obj, other.m_obj); return *this; }

  T* get() const { return m_obj; }
  T* operator->() const {
    if (!m_obj) throw OdError(eNullObjectPointer);
    return m_obj;
  }
  T& operator*() const { return *operator->(); }
  bool isNull() const { return m_obj == nullptr; }
  explicit operator bool() const { return m_obj != nullptr; }
  void release() { if (m_obj) { m_obj->release(); m_obj = nullptr; } }
  // Gives up the reference without releasing it.
  T* detach() { T* obj = m_obj; m_obj = nullptr; return obj; }
  // Adopts a raw object without adding a reference.
  void attach(T* obj) { if (m_obj) m_obj->release(); m_obj = obj; }

  friend bool operator==(const OdSmartPtr& a, const OdSmartPtr& b) { return a.m_obj == b.m_obj; }
  friend bool operator==(const OdSmartPtr& a, std::nullptr_t) { return a.m_obj == nullptr; }
  friend bool operator==(const OdSmartPtr& a, const T* b) { return a.m_obj == b; }

private:
  T* m_obj = nullptr;
};

using OdRxObjectPtr = OdSmartPtr<OdRxObject>;
