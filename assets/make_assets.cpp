// make_assets: writes every artwork and sound file that the game reads into
// the folder given as its argument, the same bytes on every run.
//
//   make_assets <folder>                        write the data files
//   make_assets <folder> --contact-sheet <f>    also write a review picture
//                                               (.png or .bmp) of every sheet
//   make_assets --contact-sheet <f>             only the review picture
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/assets.h"
#include "assets/files.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: make_assets <folder> [--contact-sheet <file.png|file.bmp>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, sheet;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else if (folder.empty() && argv[i][0] != '-') {
      folder = argv[i];
    } else {
      return Usage();
    }
  }
  if (folder.empty() && sheet.empty()) return Usage();

  struct stat st;
  if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    std::fprintf(stderr, "make_assets: %s is not a folder\n", folder.c_str());
    return 1;
  }

  std::vector<art::Art_File> files = art::Make_Sheets();
  for (art::Art_File& f : art::Make_Pictures()) files.push_back(std::move(f));
  const art::Palette& pal = art::Game_Palette();

  int failures = 0;
  if (!folder.empty()) {
    for (const art::Art_File& f : files) {
      if (f.img.w % 4 != 0) {
        std::fprintf(stderr, "make_assets: %s is %d wide, not a multiple of 4\n", f.name.c_str(), f.img.w);
        ++failures;
        continue;
      }
      if (!art::Write_File(folder + "/" + f.name, art::Encode_Bmp8(f.img, pal))) {
        std::fprintf(stderr, "make_assets: cannot write %s/%s\n", folder.c_str(), f.name.c_str());
        ++failures;
      }
    }
    for (const art::Sound_File& s : art::Make_Sounds())
      if (!art::Write_File(folder + "/" + s.name, art::Encode_Wav8(s.samples))) {
        std::fprintf(stderr, "make_assets: cannot write %s/%s\n", folder.c_str(), s.name.c_str());
        ++failures;
      }
  }
  if (!sheet.empty()) {
    const art::Rgb_Picture pic = art::Make_Contact_Sheet(files);
    bool bmp = sheet.size() > 4 && sheet.compare(sheet.size() - 4, 4, ".bmp") == 0;
    if (!art::Write_File(sheet, bmp ? art::Encode_Bmp24(pic) : art::Encode_Png(pic))) {
      std::fprintf(stderr, "make_assets: cannot write %s\n", sheet.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
