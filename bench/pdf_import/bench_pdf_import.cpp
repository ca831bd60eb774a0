// Imports PDF documents page by page into a new drawing, repeatedly, and reports the time per
// page and the peak memory. Usage: bench_pdf_import [file.pdf ...] [--rounds N]; without files it
// imports the corpus PDFs and a written page of 100000 clipped lines and 5000 words.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OdPdfImport.h"

namespace {

// Documents are held in memory as name and bytes, either loaded from files or, for the heavy page,
// assembled as a complete PDF with its own cross-reference table. Each round imports all pages of
// a document into a new drawing, and the total time is divided by the pages imported over all
// rounds. A load or import failure sets the exit status to 1 without stopping the other documents.
long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One A1 page: a clip of the page, a grid of short lines and a block of words.
std::string heavyPage() {
  // "W n" makes the rectangle the clip and ends the path without painting it.
  std::string content = "0 0 2384 1684 re W n 0.3 w\n";
  char line[96];
  for (int i = 0; i < 100000; ++i) {
    // Scatters the lines while keeping them inside the page: the far ends reach at most 2339 and
    // 1624. For i = 100 the line runs from 1400,500 to 1440,525. Positions repeat after 36800
    // lines.
    const int x = (i * 37) % 2300, y = (i * 53) % 1600;
    std::snprintf(line, sizeof line, "%d %d m %d %d l\n", x, y, x + 40, y + 25);
    content += line;
  }
  // A single S strokes all the lines, so they form one path with 100000 subpaths.
  content += "S\nBT /F1 8 Tf\n";
  for (int i = 0; i < 5000; ++i) {
    // Tm sets the text matrix outright, so each word's place is independent of the one before.
    std::snprintf(line, sizeof line, "1 0 0 1 %d %d Tm (word%d) Tj\n", (i * 71) % 2300, (i * 29) % 1600, i);
    content += line;
  }
  content += "ET\n";
  // Order matters: the entry at index i becomes object i + 1, and references such as "4 0 R" count
  // on it.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2384 1684] /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Recorded before the object is appended, so it points at its "N 0 obj" line; the first is 9,
    // the length of the header.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Six entries are the free entry 0 and the five objects; adding an object means changing this
  // count and /Size below.
  pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    // A cross-reference entry must be exactly 20 bytes, so the space before the newline counts.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> documents;  // name, bytes
  int rounds = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    documents.emplace_back(argv[i], std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (documents.empty()) {
    for (const char* name : {"cairo_flange_A3.pdf", "cairo_two_pages_mixed.pdf", "ezdxf_dimtad-dimjust.pdf"}) {
      std::ifstream in(std::string(QX_ROOT) + "/../shared/corpus/pdf/" + name, std::ios::binary);
      documents.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    documents.emplace_back("written: 100000 clipped lines, 5000 words", heavyPage());
  }
  int status = 0;
  for (const auto& [name, bytes] : documents) {
    int pages = 0;
    std::size_t objects = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      OdDbDatabasePtr db = OdDbDatabase::createObject();
      db->createDefaults();
      OdPdfImporterPtr importer = OdPdfImporter::createObject();
      importer->properties().putAt("Database", db);
      if (importer->loadFromMemory(bytes.data(), bytes.size()) != OdPdfImporter::success) {
        std::printf("%s: does not load\n", name.c_str());
        status = 1;
        break;
      }
      for (int page = 1; page <= importer->getPageCount(); ++page) {
        // Pages are numbered from 1, and the property has to be set before each import() call.
        importer->properties().putAt("PageNumber", page);
        if (importer->import() != OdPdfImporter::success) status = 1;
        ++pages;
      }
      objects = db->numObjects();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // If nothing was imported, pages is 0 and the test prints 0.00 instead of dividing by it.
    std::printf("%-45s %8.2f ms/page  %7zu objects  peak %ld MB\n", name.c_str(), pages ? 1000.0 * seconds / pages : 0.0,
                objects, peakRssKb() / 1024);
    // Called after the clock was read, so its cost is not in the time per page.
    odPdfRemoveImageFiles();
  }
  return status;
}
