// shelfy-collection COLLECTIONDIR HELPDIR
//   writes the graded collection's problem files and its index into
//   COLLECTIONDIR and the help's list of them (problems.html) into HELPDIR.
#include <cstdio>
#include <fstream>
#include <string>

#include "collection.h"

namespace {

bool Write(const std::string& dir, const collection::OutputFile& file) {
  const std::string path = dir + "/" + file.name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "shelfy-collection: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shelfy-collection COLLECTIONDIR HELPDIR\n");
    return 2;
  }
  const std::vector<collection::Problem> problems = collection::MakeCollection();
  if (static_cast<int>(problems.size()) < collection::kProblems) {
    std::fprintf(stderr, "shelfy-collection: only %zu problems found\n", problems.size());
    return 1;
  }
  for (const collection::OutputFile& f : collection::CollectionFiles(problems)) {
    if (!Write(argv[1], f)) return 1;
  }
  return Write(argv[2], collection::HelpPage(problems)) ? 0 : 1;
}
