// Proxy graphics: the drawing an application stored beside an entity that other programs
// cannot interpret (chunks of size, type and data, 4-byte aligned, little-endian).
#pragma once

#include <string_view>

#include "OdGiWorldDraw.h"

// Draws the chunks it understands (circles, arcs, polylines, polygons, shells, meshes, texts,
// lines, colours, fills, line weights, model transforms); unknown chunks are passed over.
// Returns false when the data is damaged (it stops there, having drawn what came before).
bool odGiDrawProxyGraphics(std::string_view data, OdGiWorldDraw* wd);
