// Reference-counted instantiation of a kit class through one of its interfaces, as in
// OdRxObjectImpl<MyDevice, OdGsDevice>::createObject(). Counting itself lives in OdRxObject.
#pragma once

#include <type_traits>

#include "OdRxObject.h"
#include "OdSmartPtr.h"

template <class T, class TInterface = T>
class OdRxObjectImpl : public T {
public:
  using T::T;
  // A new object with one reference, held by the returned pointer.
  static OdSmartPtr<TInterface> createObject() {
    static_assert(std::is_base_of_v<TInterface, T>, "the interface must be a base of the class");
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<T, TInterface>()));
  }
};
