// One escape per output context of the viewer SVG writer. Every value that comes from the drawing
// (layer, block, font and view names, attribute tags and values, links, room names) passes through
// the function of the context it is written into, after the writer's own "\u"/"&amp;" forms, so
// that the viewer sees the same text and no value can end its attribute, element, comment, JSON
// string or script string early.
#pragma once

#include <string>

#include "OdString.h"

// XML attribute value (either quote). "&" that does not start one of the five predefined entities
// or a numeric character reference becomes "&amp;"; < > " ' become references.
std::string svgAttr(const std::string& text);
// XML element text: "&" as above, < and >.
std::string svgText(const std::string& text);
// Text inside an XML comment: a "-" followed by "-", or ending the text, becomes "&#x002D;", so the
// comment cannot end early and its content, read back as markup, keeps its dashes.
std::string svgComment(const std::string& text);
// The inside of a JSON string: " and \ are escaped, control characters become \u00XX; an existing
// "\u" with four hex digits is kept as the escape it already is.
std::string jsonString(const std::string& text);
// A font family list inside a style attribute: characters that could end the declaration or the
// attribute (; { } < > " ' \) are dropped; the rest is attribute-escaped.
std::string cssFontFamily(const std::string& text);
// The inside of a double- or single-quoted JavaScript string in a page script that the page also
// wraps in a comment: \ " ' < > & - and control characters become \u escapes.
std::string jsString(const std::string& text);
// A link the viewer may follow: http, https, mailto, ftp, file, or a reference without a scheme.
// A one-letter scheme is a drive letter and counts as a file path. javascript:, data:, vbscript:
// and every other scheme are refused (also with blanks or control
// characters inside the scheme, which browsers ignore).
bool isSafeLink(const std::string& link);
// A file-name part built from drawing data: path separators, NUL and control characters, quotes
// and angle brackets become "_", and so does every dot of a run of two or more, so the part can
// neither leave the directory it is appended in nor break the markup or a shell line that names it.
std::string safeFileNamePart(const std::string& text);
OdString safeFileNamePart(const OdString& text);
// The text that a markup reader makes of the five predefined entities and numeric character
// references (numeric ones as UTF-8); everything else is copied.
std::string decodeXmlReferences(const std::string& text);
