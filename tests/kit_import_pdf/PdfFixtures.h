// Small PDF documents written for the tests, with a cross-reference table that matches them.
#pragma once

#include <string>
#include <vector>

struct PdfFixturePage {
  std::string content;  // the page's content stream; /F1 is Helvetica
  double width = 595, height = 842;
  std::string resources;  // further entries of the page's resource dictionary
};

std::string pdfDocument(const std::vector<PdfFixturePage>& pages);
// One page of A4 with the given content.
std::string pdfPage(const std::string& content);
