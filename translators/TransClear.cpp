// Emptying the display list after a page, and the base rule for layer names that serve as ids.
#include <exception>

#include "Log.h"
#include "TRANS_BASE2.h"

namespace {
// Swapping with an empty temporary hands the old storage to that temporary, which frees it at the
// end of the statement. A vector's clear() would normally keep its capacity.
template <class C>
void release(C& container) {
  C().swap(container);
}

void releaseLayers(std::list<LayerRecord>& layers) {
  for (LayerRecord& layer : layers) {
    for (ColorGroupRecord& g : layer.colorGroups) {
      for (PathRecord& p : g.paths) release(p.points);
      release(g.paths);
      release(g.lines);
      release(g.points);
      release(g.arcs);
      release(g.fills);
      release(g.ellipses);
      for (FontRecord& f : g.fonts) release(f.texts);
      release(g.fonts);
    }
    release(layer.colorGroups);
  }
  release(layers);
}

// The search resumes after the inserted text, so a replacement that contains the search text
// cannot loop. It also means one pass only: replacing "__" by "_" turns "a___b" into "a__b". The
// search text must not be empty, because it would be found at every position and the loop would
// not end.
std::wstring replacedAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::wstring::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}
}  // namespace

// Releases all views and hyperlinks, then resets the drawing state that referred to them. Any
// pointer or reference into these records is invalid afterwards.
int TRANS_BASE2::ClearDisplayLists() {
  for (ViewRecord& v : m_views) {
    releaseLayers(v.layers);
    for (GroupRecord& g : v.groups) {
      releaseLayers(g.layers);
      release(g.attributes);
    }
    release(v.groups);
  }
  release(m_views);
  // The view records are gone at this point, so a pointer kept from before would dangle.
  m_currentView = nullptr;
  for (HyperlinkRecord& h : m_hyperlinks) {
    release(h.areas);
    release(h.circles);
    release(h.linkedTexts);
  }
  release(m_hyperlinks);
  m_currentHyperlink = nullptr;
  m_mappedHyperlinks = 0;
  // The containers are already released here, so an exception costs only the remaining resets and
  // the result is still 0. The pointers are nulled ahead of the calls that follow them.
  try {
    m_lastLayerName.empty();
    m_lastColor = -1;
    m_currentLayer = nullptr;
    m_currentColorGroup = nullptr;
    m_currentFont = nullptr;
    m_currentGroup = nullptr;
    m_savedLayer = nullptr;
    m_savedColorGroup = nullptr;
    m_inGroup = 0;
    SetColor(7);
    SetCurrentLayerName(OdString());
    m_extentsReset = 1;
    m_viewBoxReset = 1;
    m_openHatches = 0;
    m_pendingWindowSet = 0;
    m_lineTypeName = L"CONTINUOUS";
    m_lastLineCount = 0;
  } catch (...) {
  }
  return 0;
}

int TRANS_BASE2::StandardizeLayerNames() {
  traceMessage("Standardize Layer Names");
  for (ViewRecord& v : m_views) {
    StandardizeLayerList(v.layers);
    for (GroupRecord& g : v.groups) StandardizeLayerList(g.layers);
  }
  return 0;
}

// Fills byteName from the trimmed name before any replacement, and standardName from the fully
// replaced one.
int TRANS_BASE2::StandardizeLayerList(std::list<LayerRecord>& layers) {
  static const std::wstring kSpecial = L" ()-.$[]|?@!%^*{}";
  for (LayerRecord& layer : layers) {
    OdString source = layer.name;
    source.trimLeft();
    source.trimRight();
    layer.byteName = OdAnsiString(source).str();
    std::wstring t = source.wstr();
    t = replacedAll(t, L"\\U+", L"\\u");
    // "#" and "&" must go before the loop below, whose character references contain both and would
    // otherwise be altered.
    t = replacedAll(t, L"#", L"_");
    t = replacedAll(t, L"&", L"_and_");
    // Each round replaces every occurrence of one special character. The references contain none
    // of kSpecial, so the loop ends. "A (1)" becomes "A&#x20;&#x28;1&#x29;".
    for (;;) {
      size_t at = t.find_first_of(kSpecial);
      if (at == std::wstring::npos) break;
      wchar_t c = t[at];
      wchar_t ref[16];
      std::swprintf(ref, 16, L"&#x%x;", unsigned(c));
      t = replacedAll(t, std::wstring(1, c), ref);
    }
    t = replacedAll(t, L"\u00C6", L"AE");
    t = replacedAll(t, L"\u00DF", L"SS");
    t = replacedAll(t, L"\u00E6", L"ae");
    t = replacedAll(t, L"\u00D8", L"OE");
    t = replacedAll(t, L"\u00F8", L"oe");
    // Shortens underscores that earlier steps put side by side: "A#&B" became "A__and_B" and now
    // ends as "A_and_B".
    t = replacedAll(t, L"__", L"_");
    layer.standardName = OdString(t);
    // Only the first source of a standard name is recorded. "A#" and "A_" both give "A_", so the
    // second adds no pair.
    if (!m_newLayerNames.contains(layer.standardName)) {
      m_newLayerNames.append(layer.standardName);
      m_oldLayerNames.append(source);
      printValue("Original Layer Name", source);
      printValue("Modified Layer Name", layer.standardName);
    }
  }
  return 0;
}
