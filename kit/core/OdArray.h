// Dynamic array of the kit, over std::vector.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

// Wraps a std::vector in an array interface with 32-bit unsigned sizes and indexes. Several names
// lead to the same vector operation, so they can be mixed freely. Copies are deep, and growing the
// array may move the elements, which invalidates pointers, references and iterators taken earlier.
template <class T>
class OdArray {
public:
  using size_type = unsigned int;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  OdArray() = default;
  // Only reserves room: the array is still empty afterwards, so elements must be appended, not
  // assigned by index.
  explicit OdArray(size_type physicalLength) { m_items.reserve(physicalLength); }
  OdArray(std::initializer_list<T> items) : m_items(items) {}
  OdArray(std::vector<T> items) : m_items(std::move(items)) {}

  size_type size() const { return size_type(m_items.size()); }
  size_type length() const { return size(); }
  size_type logicalLength() const { return size(); }
  bool isEmpty() const { return m_items.empty(); }
  bool empty() const { return m_items.empty(); }

  // No range check here; at(), getAt() and setAt() throw std::out_of_range instead.
  T& operator[](size_type i) { return m_items[i]; }
  const T& operator[](size_type i) const { return m_items[i]; }
  T& at(size_type i) { return m_items.at(i); }
  const T& at(size_type i) const { return m_items.at(i); }
  const T& getAt(size_type i) const { return m_items.at(i); }
  OdArray& setAt(size_type i, const T& value) { m_items.at(i) = value; return *this; }
  // first() and last() require a non-empty array.
  T& first() { return m_items.front(); }
  const T& first() const { return m_items.front(); }
  T& last() { return m_items.back(); }
  const T& last() const { return m_items.back(); }

  // Returns the index of the new element: 3 when the array held three before.
  size_type append(const T& value) { m_items.push_back(value); return size() - 1; }
  size_type append(T&& value) { m_items.push_back(std::move(value)); return size() - 1; }
  OdArray& append(const OdArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); return *this; }
  void push_back(const T& value) { m_items.push_back(value); }
  void push_back(T&& value) { m_items.push_back(std::move(value)); }
  template <class... Args> T& emplace_back(Args&&... args) { return m_items.emplace_back(std::forward<Args>(args)...); }
  // An index past the end is cut to the size, so inserting at 9 into three elements appends.
  OdArray& insertAt(size_type i, const T& value) { m_items.insert(m_items.begin() + std::min<std::size_t>(i, m_items.size()), value); return *this; }
  // An index out of range is ignored, which also lets removeFirst() work on an empty array.
  OdArray& removeAt(size_type i) { if (i < size()) m_items.erase(m_items.begin() + i); return *this; }
  OdArray& removeFirst() { return removeAt(0); }
  OdArray& removeLast() { if (!m_items.empty()) m_items.pop_back(); return *this; }
  // Removes only the first equal element; later duplicates stay.
  bool remove(const T& value) {
    auto it = std::find(m_items.begin(), m_items.end(), value);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
  }
  void clear() { m_items.clear(); }
  // Shrinking drops elements from the end, growing adds value-initialized ones (0 for numbers).
  OdArray& setLogicalLength(size_type n) { m_items.resize(n); return *this; }
  OdArray& resize(size_type n) { m_items.resize(n); return *this; }
  OdArray& resize(size_type n, const T& value) { m_items.resize(n, value); return *this; }
  OdArray& reserve(size_type n) { m_items.reserve(n); return *this; }
  OdArray& setPhysicalLength(size_type n) { m_items.reserve(n); return *this; }

  bool contains(const T& value, size_type start = 0) const {
    // The size check comes first, because an iterator beyond the end must not be formed.
    return start < size() && std::find(m_items.begin() + start, m_items.end(), value) != m_items.end();
  }
  // Leaves index untouched when nothing is found, so check the result before using it.
  bool find(const T& value, size_type& index, size_type start = 0) const {
    for (size_type i = start; i < size(); ++i)
      if (m_items[i] == value) { index = i; return true; }
    return false;
  }

  // The pointer holds until the array next reallocates.
  T* asArrayPtr() { return m_items.data(); }
  const T* asArrayPtr() const { return m_items.data(); }
  const T* getPtr() const { return m_items.data(); }
  T* data() { return m_items.data(); }
  const T* data() const { return m_items.data(); }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

  std::vector<T>& vector() { return m_items; }
  const std::vector<T>& vector() const { return m_items; }

  friend bool operator==(const OdArray& a, const OdArray& b) { return a.m_items == b.m_items; }

private:
  std::vector<T> m_items;
};
