// Rooms and their labels (the ".rl.json" report), the per-object CSV and the id sanitiser.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "DRAWSVG.h"
#include "Geometry.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "Unicode.h"

namespace {
std::string escapedName(const OdString& name) { return escapeUnicode(name, OdString(L"\\u")); }

// The name up to (not including) its last "." when that "." belongs to the file part.
OdString withoutExtension(const OdString& name) {
  int dot = name.reverseFind(L'.');
  int sep = lastPathSeparator(name);
  return (dot >= 0 && dot > sep) ? name.left(dot) : name;
}

bool inside(const PathRecord& outline, double x, double y) {
  std::vector<PointXY> polygon(outline.points.begin(), outline.points.end());
  return pointInPolygon(polygon, PointXY{x, y});
}
}  // namespace

void DRAWSVG::CollectLabelTexts(std::vector<std::string>& list) {
  ViewRecord* view = m_currentView ? m_currentView : (m_views.empty() ? nullptr : &m_views.front());
  if (!view) return;
  auto collect = [&](const std::list<LayerRecord>& layers) {
    for (const LayerRecord& l : layers) {
      if (!containsNoCase(m_textLayers, l.byteName)) continue;
      for (const ColorGroupRecord& c : l.colorGroups)
        for (const FontRecord& f : c.fonts)
          for (const TextRecord& t : f.texts) {
            if (!t.labelCandidate) continue;
            std::string text = escapedName(t.text);
            if (!vectorContains(list, text)) list.push_back(text);
          }
    }
  };
  collect(view->layers);
  for (const GroupRecord& g : view->groups) collect(g.layers);
}

bool DRAWSVG::FindRoomLabel(const PathRecord& outline, const std::string& textLayer, std::string& label) {
  for (const RoomLabelRecord& r : g_RoomLabels)
    if (inside(outline, r.x, r.y)) {
      label = escapedName(r.text);
      return true;
    }
  ViewRecord* view = m_currentView ? m_currentView : (m_views.empty() ? nullptr : &m_views.front());
  if (!view) return false;
  for (const LayerRecord& l : view->layers) {
    if (!equalsNoCase(l.byteName, textLayer)) continue;
    for (const ColorGroupRecord& c : l.colorGroups)
      for (const FontRecord& f : c.fonts)
        for (const TextRecord& t : f.texts)
          if (t.labelCandidate && inside(outline, t.position.x, t.position.y)) {
            label = escapedName(t.text);
            return true;
          }
  }
  for (const GroupRecord& g : view->groups)
    for (const LayerRecord& l : g.layers) {
      if (!equalsNoCase(l.byteName, textLayer) && !equalsNoCase(l.byteName, "0")) continue;
      for (const ColorGroupRecord& c : l.colorGroups)
        for (const FontRecord& f : c.fonts)
          for (const TextRecord& t : f.texts) {
            OdString tag = t.attributeTag;
            tag.makeUpper();
            bool qualifies = t.labelCandidate || (!m_attributeNameText.isEmpty() && m_attributeNames.contains(tag));
            if (qualifies && inside(outline, t.position.x, t.position.y)) {
              label = escapedName(t.text);
              traceValue("rmId", label);
              return true;
            }
          }
    }
  return false;
}

void DRAWSVG::WriteRoomReport() {
  std::vector<std::string> used;
  int duplicates = 0;
  std::vector<std::string> unlinked;
  CollectLabelTexts(unlinked);

  OdString name = OdString(escapedName(GetOutputFileName()).c_str());
  const std::string path = toUtf8String(withoutExtension(name)) + ".rl.json";
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) printValue("Cannot write the room report", path);

  out << "{\n";
  out << "\"details\": {\n";
  out << "\t\"Input File\": \"" << jsonString(escapedName(GetInputFileName())) << "\",\n";
  if (m_roomLayers.size() == 1) {
    out << " \t\"Room Layer\": \"" << jsonString(m_roomLayers[0]) << "\",\n";
  } else {
    out << "     \"Room Layer\": [\n";
    for (size_t i = 0; i < m_roomLayers.size(); ++i)
      out << (i > 0 ? ",\n" : "") << "          \"" << jsonString(m_roomLayers[i]) << "\"";
    out << "\n     ],\n";
  }
  if (m_textLayers.size() == 1) {
    out << "\t\"Text Layer\": \"" << jsonString(m_textLayers[0]) << "\"\n";
  } else {
    out << "\t\"Text Layer\": [\n";
    for (size_t i = 0; i < m_textLayers.size(); ++i)
      out << "\t\t          \"" << jsonString(m_textLayers[i]) << "\"" << (i + 1 < m_textLayers.size() ? "," : "") << "\n";
    out << " \t]\n";
  }
  out << " \t},\n";
  out << "\"Linked\": [\n";

  bool first = true;
  auto entry = [&](PathRecord& outline, std::string label, bool unique) {
    if (vectorContains(used, label)) {
      std::string postfix = gDupePostfix;
      replaceAll(postfix, "%DCNT", std::to_string(++duplicates));
      label += postfix;
    } else {
      used.push_back(label);
    }
    outline.label = label;
    outline.SetLabelled(1);
    std::string id, clean;
    SanitizeId(label, id, clean, unique);
    char area[64];
    std::snprintf(area, sizeof area, outline.area > 100 ? "%.0f" : "%.2f", outline.area);
    if (!first) out << ",\n";
    first = false;
    out << " \t{\n";
    out << "\t\t\"Name\": \"" << jsonString(id) << "\",\n";
    out << "\t\t\"Handle\" : \"" << jsonString(outline.objectHandle) << "\",\n";
    out << "\t\t\"Area\" : " << area << ",\n";
    out << "\t\t\"Real Name\" : \"" << jsonString(clean) << "\"\n";
    out << "\t}";
    for (size_t i = 0; i < unlinked.size(); ++i)
      if (unlinked[i] == label) {
        unlinked.erase(unlinked.begin() + long(i));
        break;
      }
  };

  ViewRecord* view = m_currentView ? m_currentView : (m_views.empty() ? nullptr : &m_views.front());
  if (view) {
    auto link = [&](std::list<LayerRecord>& layers, const std::string& room, bool unique) {
      for (LayerRecord& l : layers) {
        if (!equalsNoCase(l.byteName, room)) continue;
        for (ColorGroupRecord& c : l.colorGroups)
          for (PathRecord& outline : c.paths) {
            std::string label;
            for (const std::string& textLayer : m_textLayers)
              if (FindRoomLabel(outline, textLayer, label)) entry(outline, label, unique);
          }
      }
    };
    for (const std::string& room : m_roomLayers) {
      link(view->layers, room, true);
      for (GroupRecord& g : view->groups) link(g.layers, room, false);
    }
  }
  out << "\n     ],\n";
  out << "\"Unlinked\": \n";
  if (unlinked.empty()) {
    out << "\"\"\n";
  } else {
    out << "\t[";
    for (size_t i = 0; i < unlinked.size(); ++i) out << (i > 0 ? "," : "") << "\n\t\t\"" << jsonString(unlinked[i]) << "\"";
    out << "\n\t]\n";
  }
  out << "}\n";
  out.close();
}

void DRAWSVG::WalkRoomLayers() {
  // Outlines carry no request for room-node output in this display list, so the walk finds
  // nothing to mark; the handle-based flag of an outline stays as the translator recorded it.
  ViewRecord* view = m_currentView ? m_currentView : (m_views.empty() ? nullptr : &m_views.front());
  if (!view) return;
  size_t outlines = 0;
  auto walk = [&](const std::list<LayerRecord>& layers) {
    for (const LayerRecord& l : layers)
      if (containsNoCase(m_roomLayers, l.byteName))
        for (const ColorGroupRecord& c : l.colorGroups) outlines += c.paths.size();
  };
  walk(view->layers);
  for (const GroupRecord& g : view->groups) walk(g.layers);
  traceValue("Room outlines", static_cast<unsigned long>(outlines));
}

void DRAWSVG::WriteObjectCSV(uint64_t elementNumber, const std::string& handle, const std::string& blockHandle,
                             const std::string& className) {
  std::string classField = className.rfind("AcDb", 0) == 0 ? className.substr(4) : className;
  if (m_csvFailed || !GetAllHandleLayers()) return;
  if (!m_objectCsv.is_open()) {
    OdString name = OdString(escapedName(GetOutputFileName()).c_str());
    // Only the extension is replaced, whatever its length.
    const std::string path = toUtf8String(withoutExtension(name)) + ".csv";
    m_objectCsv.open(path, std::ios::out | std::ios::trunc);
    if (!m_objectCsv.is_open()) {
      m_csvFailed = true;
      return;
    }
  }
  m_objectCsv << "sm_" << elementNumber << "," << handle << "," << blockHandle << "," << classField;
  if (m_currentGroupName.isEmpty()) {
    m_objectCsv << ",\"\"";
  } else {
    std::string group = escapedName(m_currentGroupName) + "_" + std::to_string(m_blockCounter);
    replaceAll(group, "\"", "\"\"");
    m_objectCsv << ",\"" << group << "\"";
  }
  m_objectCsv << "\n";
}

void DRAWSVG::SanitizeId(const std::string& text, std::string& id, std::string& cleanName, bool unique) {
  id = text;
  cleanName = text;
  for (size_t i = 0; i < id.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(id[i]);
    if (c >= 128) id[i] = '_';
    if (c < 32) {
      id[i] = '_';
      cleanName[i] = '_';
    }
  }
  // A character reference becomes one "_", so the id holds nothing a markup reader would decode.
  for (size_t at = id.find("&#x"); at != std::string::npos; at = id.find("&#x", at + 1)) {
    size_t end = at + 3;
    while (end < id.size() && std::isxdigit(static_cast<unsigned char>(id[end]))) ++end;
    if (end < id.size() && id[end] == ';' && end > at + 3) id.replace(at, end + 1 - at, "_");
  }
  for (char& c : id)
    if (std::string("*%^$#@! ").find(c) != std::string::npos) c = '_';
  if (unique) {
    while (vectorContains(m_usedIds, id)) id += "_";
    m_usedIds.push_back(id);
  }
}
