// Filing of primitives under the current layer and colour group, block and entity groups, and
// the line-width classes.
#include <cmath>
#include <exception>

#include "Log.h"
#include "OdDbHandle.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

int TRANS_BASE2::SetPathAttributes(unsigned char) {
  try {
    m_groupColor = m_currentColor;
    SetAttributes();
  } catch (const std::exception&) {
    printMessage("Error in SetPathAttributes");
  }
  return 0;
}

int TRANS_BASE2::SetAttributes() {
  try {
    // Called for every primitive, and nearly always with the layer and colour of the one before:
    // that answer needs no copy of the name.
    if (m_currentLayerName.isEmpty()) SetCurrentLayerName(L"0");
    if (m_lastColor == m_groupColor && m_currentLayerName == m_lastLayerName) return 0;
    OdString layerName = m_currentLayerName;
    FlushPendingPaths(OdString(), 1, 0, 1.0, 0.0);
    if (m_groupColor == -1) m_groupColor = 7;

    if (layerName.find(L"NODE_") == 0) {
      // Room-node layers collect outlines in their node record; texts on them are not recorded
      // and other primitives stay in the colour group selected before.
      m_currentNodeName = layerName.getLength() >= 7 ? layerName.mid(5) : layerName;
      m_lastLayerName = layerName;
      m_noText = 1;
      m_currentNode = nullptr;
      for (NodeRecord& n : m_nodes)
        if (n.layerName == m_currentNodeName) {
          m_currentNode = &n;
          break;
        }
      if (!m_currentNode) {
        NodeRecord n;
        n.layerName = m_currentNodeName;
        m_nodes.push_back(n);
        m_currentNode = &m_nodes.back();
      }
      return 0;
    }

    m_noText = 0;
    std::list<LayerRecord>* layers = nullptr;
    if (m_inGroup)
      layers = m_currentGroup ? &m_currentGroup->layers : nullptr;
    else
      layers = m_currentView ? &m_currentView->layers : nullptr;
    if (!layers) {
      // No view (or no open group record) to file into: primitives are dropped until one exists.
      m_currentLayer = nullptr;
      m_currentColorGroup = nullptr;
      m_currentFont = nullptr;
      return 0;
    }

    LayerRecord* layer = nullptr;
    for (LayerRecord& l : *layers)
      if (l.name == layerName) {
        layer = &l;
        break;
      }
    if (layer) {
      ColorGroupRecord* group = nullptr;
      for (ColorGroupRecord& g : layer->colorGroups)
        if (g.colorIndex == m_groupColor) {
          group = &g;
          break;
        }
      if (!group) {
        ColorGroupRecord g;
        g.colorIndex = m_groupColor;
        g.layerName = layerName;
        layer->colorGroups.push_back(g);
        group = &layer->colorGroups.back();
      }
      m_currentColorGroup = group;
      m_currentLayer = layer;
    } else {
      LayerRecord l;
      l.name = layerName;
      l.handleText = escapeUnicode(OdDbHandle(m_layerHandle).ascii(), L"\\u");
      l.roomLink = 0;
      layers->push_back(l);
      m_currentLayer = &layers->back();
      ColorGroupRecord g;
      g.colorIndex = m_groupColor;
      g.layerName = layerName;
      m_currentLayer->colorGroups.push_back(g);
      m_currentColorGroup = &m_currentLayer->colorGroups.back();
    }
    m_lastColor = m_groupColor;
    m_currentFont = nullptr;
    m_lastLayerName = layerName;
  } catch (const std::exception&) {
    printMessage("Error in SetAttributes");
  }
  return 0;
}

int TRANS_BASE2::BeginGroup(const OdString& name) {
  try {
    m_inGroup = 1;
    GroupRecord g(name);
    g.objectHandle = m_objectHandle;
    if (!m_hyperlinkStack.isEmpty()) g.hyperlink = m_hyperlinkStack.last();
    if (!m_descriptionStack.isEmpty()) g.hyperlinkDescription = m_descriptionStack.last();
    if (m_currentView) {
      m_currentView->groups.push_back(g);
      m_currentGroup = &m_currentView->groups.back();
    } else {
      m_currentGroup = nullptr;
    }
    m_savedLayer = m_currentLayer;
    m_savedColorGroup = m_currentColorGroup;
    m_currentLayer = nullptr;
    m_currentColorGroup = nullptr;
    m_lastLayerName.empty();
    m_lastColor = -1;
  } catch (const std::exception&) {
    printValue("Error in BeginGroup", name);
  }
  return 0;
}

int TRANS_BASE2::EndGroup(const OdString& name) {
  try {
    m_currentLayer = m_savedLayer;
    m_currentColorGroup = m_savedColorGroup;
    m_savedLayer = nullptr;
    m_savedColorGroup = nullptr;
    m_inGroup = 0;
    m_lastLayerName.empty();
    m_lastColor = -1;
    m_currentGroup = nullptr;
    if (m_currentLayer && !m_currentLayer->name.isEmpty()) {
      m_currentLayerName = m_currentLayer->name;
      m_lastLayerName = m_currentLayer->name;
      if (m_currentColorGroup) {
        m_currentColor = m_currentColorGroup->colorIndex;
        m_lastColor = m_currentColorGroup->colorIndex;
      }
    }
  } catch (const std::exception&) {
    printValue("Error in EndGroup", name);
  }
  return 0;
}

int TRANS_BASE2::FindLineWidthClass(double width) const {
  for (size_t i = 0; i < m_lineWidths.size(); ++i)
    if (std::fabs(m_lineWidths[i] - width) <= 0.01) return int(i);
  return 0;
}

void TRANS_BASE2::AddLineWidth(double width) {
  for (double w : m_lineWidths)
    if (w == width) return;
  m_lineWidths.push_back(width);
}
