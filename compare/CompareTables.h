// What the drawing comparison found out about each entity, for the writers' change classes.
#pragma once

#include <map>
#include <string>

// One byte per kind of change, in this order.
struct CompareFlags {
  unsigned char layer = 0;
  unsigned char color = 0;
  unsigned char lineWeight = 0;
  unsigned char lineType = 0;
  unsigned char coordinates = 0;
  unsigned char size = 0;
  unsigned char style = 0;
  unsigned char text = 0;
  unsigned char angle = 0;
  unsigned char parameter = 0;
};

// Entity handle text -> its change flags.
extern std::map<std::string, CompareFlags> g_CompareResults;
