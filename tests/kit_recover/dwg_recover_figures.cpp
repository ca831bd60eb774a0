// Prints, for every corpus DWG, how its two damaged copies recover:
//   dwg_recover_figures [drawing ...]
// run from the project root. The copies are written to a temporary folder, removed at the end.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DamageFigures.h"

// Measures the damaged copies of each drawing in turn, prints a row per copy while adding up the
// counts, and ends with the totals. A failed recovery shows in its row and the totals, not in the
// exit status.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> drawings(argv + 1, argv + argc);
  if (drawings.empty()) drawings = damageCorpusDrawings();
  // The process id keeps two runs at once from sharing a folder that the first to finish would
  // delete.
  fs::path folder = fs::temp_directory_path() / ("dwg_recover_figures." + std::to_string(::getpid()));
  fs::create_directories(folder);
  size_t copies = 0, recovered = 0, whole = 0, outside = 0, kept = 0, same = 0;
  std::printf("%-40s %-12s %-9s %7s %7s %7s %7s %6s %6s\n", "drawing", "damage", "result", "outside", "kept", "same",
              "total", "share", "secs");
  for (const std::string& d : drawings) {
    for (const DamageFigures& f : measureDamagedCopies(d, folder)) {
      ++copies;
      recovered += f.recovered;
      // A recovered copy with no entity outside the damage counts too, as 0 == 0.
      whole += f.recovered && f.kept == f.outside;
      outside += f.outside;
      kept += f.kept;
      same += f.same;
      std::printf("%-40s %-12s %-9s %7zu %7zu %7zu %7zu %5.1f%% %6.2f%s%s\n", f.drawing.c_str(), f.damage.c_str(),
                  f.recovered ? "recovered" : "failed", f.outside, f.kept, f.same, f.total, 100.0 * f.share(),
                  f.seconds, f.error.empty() ? "" : "  ", f.error.c_str());
    }
  }
  // The percentage weighs entities, not copies: 10 of 10 and 45 of 90 give 55.0%, not 75%.
  std::printf("\n%zu of %zu copies recover, %zu of them with every entity outside the damage; %zu of %zu such entities "
              "kept (%.1f%%), %zu of them as they were\n",
              recovered, copies, whole, kept, outside, outside ? 100.0 * double(kept) / double(outside) : 0.0, same);
  fs::remove_all(folder);
  return 0;
}
