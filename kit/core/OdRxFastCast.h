// dynamic_cast for the casts made once or more per drawn entity. The run-time library compares
// class names as text on every step of a failed or deep cast; the result for a given object
// type (and the base subobject the pointer designates) never changes, so it is kept per type.
#pragma once

#include <cstddef>
#include <typeinfo>
#include <unordered_map>

#include "OdRxObject.h"

template <class T>
const T* odRxFastCast(const OdRxObject* object) {
  if (!object) return nullptr;
  struct Answer {
    std::ptrdiff_t from;  // where the given pointer sits in the whole object
    std::ptrdiff_t to;    // where the T part sits, when there is one
    bool found;
  };
  thread_local std::unordered_map<const std::type_info*, Answer> answers;
  const char* whole = static_cast<const char*>(dynamic_cast<const void*>(object));
  const std::ptrdiff_t from = reinterpret_cast<const char*>(object) - whole;
  const std::type_info* type = &typeid(*object);
  auto known = answers.find(type);
  if (known != answers.end() && known->second.from == from)
    return known->second.found ? reinterpret_cast<const T*>(whole + known->second.to) : nullptr;
  const T* cast = dynamic_cast<const T*>(object);
  if (known == answers.end())
    answers.emplace(type, Answer{from, cast ? reinterpret_cast<const char*>(cast) - whole : 0, cast != nullptr});
  return cast;
}

template <class T>
T* odRxFastCast(OdRxObject* object) {
  return const_cast<T*>(odRxFastCast<T>(static_cast<const OdRxObject*>(object)));
}
