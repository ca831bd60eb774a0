// The few libxml2 helpers that the package and page readers share.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace dwfxml {

// A parsed XML part, freed with the object; no network, no messages on the console.
class Document {
public:
  explicit Document(std::string_view text)
      : m_doc(xmlReadMemory(text.data(), int(std::min<std::size_t>(text.size(), 0x7fffffff)), "part.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
  {
  }
  ~Document()
  {
    if (m_doc)
      xmlFreeDoc(m_doc);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  xmlNode* root() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

private:
  xmlDoc* m_doc;
};

inline std::string attribute(xmlNode* node, const char* name)
{
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!v)
    return std::string();
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

// Whether the node is an element of that local name (namespaces aside).
inline bool named(xmlNode* node, const char* name)
{
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

inline xmlNode* child(xmlNode* node, const char* name)
{
  for (xmlNode* c = node->children; c; c = c->next)
    if (named(c, name))
      return c;
  return nullptr;
}

// Every element of that local name below node, in document order (bounded depth).
inline void collect(xmlNode* node, const char* name, std::vector<xmlNode*>& out, int depth = 0)
{
  if (depth > 64)
    return;
  for (xmlNode* c = node->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE)
      continue;
    if (named(c, name))
      out.push_back(c);
    collect(c, name, out, depth + 1);
  }
}

}  // namespace dwfxml
