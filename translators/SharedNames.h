// Names that the display-list records of a drawing share (line type names, class names, block
// handles, hyperlinks): a record holds a pointer to one stored copy of its name instead of a string
// of its own, so that a plan's hundreds of thousands of records cost neither a heap block nor a
// string's size each. The
// copies live until the program ends; the table grows only by the distinct names of a run.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "OdString.h"

namespace shared_names {
inline const std::wstring& keyOf(const OdString& s) { return s.wstr(); }
inline const std::string& keyOf(const std::string& s) { return s; }
}  // namespace shared_names

template <class Text>
class SharedName {
public:
  SharedName() : m_text(&emptyText()) {}
  SharedName(const Text& text) : m_text(stored(text)) {}
  SharedName& operator=(const Text& text) {
    m_text = stored(text);
    return *this;
  }

  operator const Text&() const { return *m_text; }
  const Text& text() const { return *m_text; }
  bool empty() const { return m_text == &emptyText(); }
  bool isEmpty() const { return empty(); }
  void clear() { m_text = &emptyText(); }

  // Equal names are one stored copy.
  friend bool operator==(const SharedName& a, const SharedName& b) { return a.m_text == b.m_text; }
  // Against a text (or anything a text compares with) the stored copy answers.
  template <class Other, class = std::enable_if_t<!std::is_same_v<std::decay_t<Other>, SharedName>>>
  friend bool operator==(const SharedName& a, const Other& b) {
    return *a.m_text == b;
  }

private:
  using Key = std::decay_t<decltype(shared_names::keyOf(std::declval<const Text&>()))>;

  // Both stay to the very end of the program (records of static objects may still point there).
  static const Text& emptyText() {
    static const Text* empty = new Text();
    return *empty;
  }
  static const Text* stored(const Text& text) {
    const Key& key = shared_names::keyOf(text);
    if (key.empty()) return &emptyText();
    // Records are made in runs of the same name: the last one found answers most look-ups.
    thread_local const Text* last = nullptr;
    if (last && shared_names::keyOf(*last) == key) return last;
    static std::mutex* guard = new std::mutex();
    static auto* table = new std::unordered_map<Key, std::unique_ptr<const Text>>();
    std::lock_guard<std::mutex> lock(*guard);
    std::unique_ptr<const Text>& slot = (*table)[key];
    if (!slot) slot = std::make_unique<const Text>(text);
    last = slot.get();
    return last;
  }

  const Text* m_text;
};

using SharedLineTypeName = SharedName<OdString>;
using SharedClassName = SharedName<std::string>;
using SharedBlockHandle = SharedName<std::string>;
using SharedHyperlink = SharedName<std::string>;
